// The exit confirmation.
#pragma once

#include "console/console.h"

namespace vireo {

// Asks whether to leave; true only for the key "y".
bool confirmExit(Console& console);

}  // namespace vireo
