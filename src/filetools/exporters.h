// Export mode: a range of memory written in another form. A disassembly listing (".TXT"),
// a compatibility ROM file (".ROM", which the ROM loader reads back) or the high and low
// bytes of each word in two binary files ("_HI.BIN", "_LO.BIN"). The modern ROM format has
// only its menu entry. Words are taken straight from the memory array.
#pragma once

#include <string>

#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// The export menu and its exporters, until a key other than an exporter's (r included).
void runExportTools(Console& console, const MemoryBus& bus);

// The exporters: prompts, file(s) and messages; each ends with a key wait (or at a cancel).
void runListingExport(Console& console, const MemoryBus& bus);
void runRomExport(Console& console, const MemoryBus& bus);
void runBinaryExport(Console& console, const MemoryBus& bus);
void runModernRomExportStub(Console& console);

// The end address as typed: above $FFFF (as an unsigned 32-bit number, so negative entries
// too) it is $FFFF.
Word exportEndAddress(int typed);
// The listing's header: the exporter's version line, the span, and the column header.
std::string listingHeader(Word begin, Word end);

}  // namespace vireo
