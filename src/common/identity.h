// The identity strings, fixed for the whole run.
#pragma once

#include <string_view>

namespace vireo {

inline constexpr std::string_view kVersion = "0.07w";
inline constexpr std::string_view kProgramTitle = "Vireo Emulator version 0.07w";
inline constexpr std::string_view kTerminalName = "Dusk Terminal v0.07w";  // 20 characters

// Both titles end in the version.
static_assert(kProgramTitle.ends_with(kVersion) && kTerminalName.ends_with(kVersion));

}  // namespace vireo
