// Dump mode: text snapshots of the machine for people to read. A memory range (".mem"),
// the stack area (".stk") and the processor's registers, flags and timers (".cpu"); lines
// end with CR LF and every dump ends with the line "EOF". Words are taken straight from the
// memory array, so an address with nothing present shows what the array holds there.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// The dump menu and its tools, until the user returns to the main menu (key r).
void runDumpTools(Console& console, Machine& machine);

// The three tools: prompts, file and messages; each ends with a key wait (or at a cancel).
void runMemoryDump(Console& console, const MemoryBus& bus);
void runStackDump(Console& console, const Machine& machine);
void runCpuDump(Console& console, Machine& machine);

// The address of the last 16-word line of a memory dump of `lines` lines from `start`:
// start + 16 (lines - 1) in 32-bit arithmetic, no higher than $FFFF. With no lines it lies
// below the start (no data line) for a start of 16 or more, and is $FFFF (to the top of
// memory) below that.
Word memoryDumpEnd(Word start, Word lines);
// One data line: "$aaaa", a tab, the sixteen words from `address` on (past $FFFF they
// continue at $0000), " :: " and their characters.
std::string memoryDumpLine(const MemoryBus& bus, std::uint32_t address);
// The lines of the ".cpu" file, "EOF" included; the status value is made current first.
std::string cpuDumpText(Machine& machine);

}  // namespace vireo
