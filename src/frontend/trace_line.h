// The lines of the execution trace: one executed instruction as LOG.TXT and the disassembly
// log view show it, and one interrupt request as LOG.TXT shows it. Lines end with "\n"; the
// log file turns each into CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "core/machine.h"
#include "core/trace_text.h"

namespace vireo {

// The values one trace line shows, all taken right after the pass.
struct TraceRecord {
    std::uint32_t totalCycles = 0;
    Word instructionAddress = 0;
    Word instructionWord = 0;  // as stored at instructionAddress now
    Word operandWord = 0;      // as stored at the next address ($0000 after $FFFF) now
    Word calculatedAddress = 0;
    TraceText text{};  // the step's mnemonic and note; empty in ACCURATE mode
    bool hasOperand = false;
    bool calculatesAddress = false;
    bool branchTaken = false;
    bool compareDone = false;
    bool waitSeen = false;
    WaitLine waitLine = WaitLine::High;
    std::uint8_t G = 0, L = 0, E = 0;
};

TraceRecord makeTraceRecord(const Machine& machine, const Settings& settings,
                            const TraceText& text);

// The column header above the trace in LOG.TXT (each line ends with "\n").
inline constexpr std::string_view kLogColumnHeader =
    "  Cycle  |   Address   | Ins | Opr |ASCII| Instr. | Opr \n"
    "---------+-------------+-----+-----+-----+--------+-----\n";

// The disassembly log view's header: two lines of exactly one console row each, without
// line feeds.
inline constexpr std::string_view kViewColumnHeader =
    "  Cycle  |   Address   | Ins | Opr |ASCII| Instr. | Opr |   Message  / Result   "
    "---------+-------------+-----+-----+-----+--------+-----+-----------------------";
static_assert(kViewColumnHeader.size() == 160);

// The instruction text starts in this column of a trace line, under " Instr. ".
inline constexpr std::size_t kTraceTextColumn = 42;

// LOG.TXT's line for an executed instruction.
void appendLogTraceLine(std::string& out, const TraceRecord& record);
// The disassembly log view's line for the same instruction (its tail differs).
void appendViewTraceLine(std::string& out, const TraceRecord& record);
// LOG.TXT's line for an interrupt request of a pass.
void appendInterruptLine(std::string& out, const InterruptEvent& event);

}  // namespace vireo
