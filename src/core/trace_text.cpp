/*
 * Turns a TraceText into its log text: the mnemonic followed directly by the note's text. Each
 * note starts with three tabs so that it sits in a column after the mnemonic, and the WAIT notes
 * carry a second line.
 */
#include "core/trace_text.h"

namespace vireo {

const char* traceNoteText(TraceNote note) {
    switch (note) {
        case TraceNote::None: return "";
        case TraceNote::Returned: return "\t\t\tRETURNED";
        case TraceNote::ReturnFlagNotSet: return "\t\t\tRETURN FLAG NOT SET";
        case TraceNote::WaitLineLow:
            return "\t\t\tWAIT LINE ALWAYS LOW\n\tThe WAIT line and instruction are not fully "
                   "emulated";
        case TraceNote::WaitLineHigh:
            return "\t\t\tWAIT LINE ALWAYS HIGH\n\tThe WAIT line and instruction are not fully "
                   "emulated";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

// Appends without clearing `out`, so callers can build a longer log line in one string.
void appendTraceText(std::string& out, const TraceText& text) {
    out += text.mnemonic;
    out += traceNoteText(text.note);
}

std::string renderTraceText(const TraceText& text) {
    std::string out;
    appendTraceText(out, text);
    return out;
}

}  // namespace vireo
