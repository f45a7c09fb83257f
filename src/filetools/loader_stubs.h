// The loader entries of the main menu that only report that they are not there yet.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vireo {

inline constexpr std::string_view kBinaryLoaderTitle = "Binary file loader\n";
inline constexpr std::string_view kModernRomLoaderTitle = "MROM Loader tool\n";

// Banner, the title, "This feature is not available yet.", and a key wait.
void runLoaderStub(Console& console, std::string_view title);

}  // namespace vireo
