// The terminal folder's chief header: the Dusk Terminal device. (Its drawing onto the
// console belongs to the views: frontend/terminal_draw.h.)
#pragma once

#include "terminal/terminal_device.h"
