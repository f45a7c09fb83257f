// The settings and information screens: the Setup menu with its dialogs, the About pages
// and the exit confirmation. This is the setup folder's chief header.
#pragma once

#include "setup/about_pages.h"
#include "setup/exit_screen.h"
#include "setup/setup_menu.h"
