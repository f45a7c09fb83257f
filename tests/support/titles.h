// Titles that screens show, built from the program's identity strings, so that a new
// version changes no test.
#pragma once

#include <string>

#include "common/identity.h"

namespace vireo {

// The banner's first row: the "Kyt" mark, then the program's title.
inline const std::string kBannerTitleRow = "Kyt " + std::string(kProgramTitle);

}  // namespace vireo
