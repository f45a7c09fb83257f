// The terminal folder's chief header: the Dusk Terminal device and its drawing.
#pragma once

#include "terminal/terminal_device.h"
#include "terminal/terminal_draw.h"
