// The disasm folder's chief header: the machine's words and registers as the displays show
// them. The disassembler turns instruction words into text (the two-character form of a
// word, the listing line of an instruction, the listing's header); the register panel
// draws the registers, vectors, flags and cycle count in nine console rows. Their readers
// are the views, the execution log, the dump tools, the exporters and the memory monitor;
// the decode itself is the opcode table's, in core/.
#pragma once

#include "disasm/disassembler.h"
#include "disasm/register_panel.h"
