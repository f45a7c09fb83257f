// The compact register panel: the machine's registers, vectors, flags and cycle count in
// nine console rows. The split view shows it above the terminal and the CPU status dump
// shows it before asking for a file name.
#pragma once

#include <string>

#include "console/console.h"
#include "core/machine.h"

namespace vireo {

// The sixteen status bits as eight glyphs of code page 437, one per pair of bits from the
// most significant: 00 a blank, 01 a right half block, 10 a left half block, 11 a full block.
std::string statusFlagGlyphs(Word statusValue);

// The panel's seven register rows (A, B, X, Y, the flags, TA, TB), each ending with a line
// break, to be written from column 0; the status value is made current first.
std::string compactRegisterRows(Machine& machine);

// Writes the panel (a title line, a blank line, the register rows and a blank line) at the
// console cursor in the current colour.
void printCompactRegisterPanel(Console& console, Machine& machine);

}  // namespace vireo
