// <windows.h> as every Windows source of this program includes it: the lean set, and the
// standard library's std::min and std::max rather than the header's macros.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
