// The drawing of the individual views, for views.cpp.
#pragma once

#include <string_view>

#include "frontend/emulator.h"

namespace vireo {

// The full register display from the top of a cleared console; the cursor stays after it.
void drawRegisterView(Console& console, const Machine& machine);
// The live memory window of 184 words from `base`.
void drawMemoryView(Console& console, const MemoryBus& bus, Word base);
// A page of one red line (the peripheral and graphics views).
void drawMessagePage(Console& console, std::string_view message);
// The disassembly log view's waiting lines, each under a rewritten header.
void drawLogViewLines(Emulator& emulator);
// One trace line of the disassembly log view at the console cursor.
void renderViewTraceLine(Console& console, const TraceRecord& record);

}  // namespace vireo
