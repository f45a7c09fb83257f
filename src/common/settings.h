// The emulator's options. One record, built with its start-up values and changed only by
// the Setup menu (and the two other writers named where they live).
#pragma once

#include <cstdint>

#include "common/color.h"

namespace vireo {

enum class EmulationMode : std::uint8_t { Fast, Accurate };
enum class WaitLine : std::uint8_t { High, Low };
enum class InvalidOpBehavior : std::uint8_t { Halt, Ignore };

struct Settings {
    Color backgroundColor = Color::Black;
    Color foregroundColor = Color::BrightWhite;
    std::uint16_t memoryStart = 0x0000;
    std::uint16_t memoryEnd = 0x1FFF;
    std::uint16_t memorySize = 0x2000;
    std::uint16_t editorStartAddress = 0x0000;
    bool executionLogging = false;
    bool nextline = true;
    EmulationMode emulationMode = EmulationMode::Fast;
    WaitLine waitLine = WaitLine::High;
    InvalidOpBehavior invalidOpBehavior = InvalidOpBehavior::Halt;
    bool slowMode = false;
    std::int32_t slowModeWaitMs = 50;
    bool terminalBell = true;
    bool bellAlertFlash = false;  // stored, shown and toggled only
    bool combinedLfCr = true;
    std::int32_t tabWidth = 7;
    std::int32_t tabHeight = 4;

    bool operator==(const Settings&) const = default;
};

}  // namespace vireo
