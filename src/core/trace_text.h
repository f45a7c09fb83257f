// The text a step leaves for the execution log and the disassembly view: the mnemonic
// and at most one note. It is a small value; the words are made only when rendered.
#pragma once

#include <cstdint>
#include <string>

namespace vireo {

// A full word wide, so that a TraceText (two words, no padding) travels in two registers.
enum class TraceNote : std::uint64_t {
    None,
    Returned,          // RTS / RTI returned
    ReturnFlagNotSet,  // RTS / RTI found its flag clear
    WaitLineLow,       // WAIT with the line low
    WaitLineHigh,      // WAIT with the line high (the machine stops)
};

struct TraceText {
    const char* mnemonic = "";  // never null; "" in ACCURATE mode
    TraceNote note = TraceNote::None;

    bool empty() const { return mnemonic[0] == '\0' && note == TraceNote::None; }
};

// The note's exact text ("" for None).
const char* traceNoteText(TraceNote note);

std::string renderTraceText(const TraceText& text);
void appendTraceText(std::string& out, const TraceText& text);

}  // namespace vireo
