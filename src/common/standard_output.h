// The end of a command that wrote its answer (its usage, its version) to standard output:
// a full disk, a closed descriptor or a failed device is reported, not taken for success.
#pragma once

#include <string_view>

namespace vireo {

// Flushes and closes standard output. When what was written did not all reach it, says
// "PROGRAM: write error: REASON" on standard error and returns false. Standard output
// that was closed before the program started counts as an error only when something was
// written to it.
bool closeStandardOutput(std::string_view program);

}  // namespace vireo
