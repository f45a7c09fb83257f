// The Vireo assembler: source text in, the words of the program out, as a compatibility
// ROM file ("Maaaa=vvvv" lines), a symbol file of its names and an optional listing. Two
// passes over the parsed lines: the first lays out addresses and defines labels and .equ
// names, the second evaluates the operands and stores the words. This is the asm folder's
// chief header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asm/asm_syntax.h"
#include "core/machine.h"

namespace vireo {

// Larger sources are refused before they are read.
inline constexpr std::int64_t kMaxSourceBytes = 4 * 1024 * 1024;
// Assembly stops after this many errors.
inline constexpr int kMaxErrors = 100;

struct Symbol {
    std::int64_t value = 0;
    int line = 0;  // where it was defined
};

struct AssembledProgram {
    std::vector<ParsedLine> lines;  // the lines that hold a label or a statement, in order
    std::unordered_map<std::string, Symbol> symbols;
    std::vector<AsmError> errors;  // by line and column
    bool tooManyErrors = false;    // assembly stopped at kMaxErrors
};

// The lines that fill words, in address order (their words never overlap).
std::vector<const ParsedLine*> linesByAddress(const AssembledProgram& program);

// The UTF-8 byte-order mark, which a source may start with.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The source's lines without their line ends (LF or CR LF); no empty line after a final LF.
// A byte-order mark at the start is no part of the first line.
std::vector<std::string_view> splitSourceLines(std::string_view source);

// Assembles the whole source (lines end with LF or CR LF; a byte-order mark at the start is
// skipped). The program is usable when `errors` is empty.
AssembledProgram assemble(std::string_view source);

// The ROM file: "M", the address, "=", the word (four lower-case hexadecimal digits each),
// CR LF, for every word the source defines, in address order.
std::string formatRomText(const AssembledProgram& program);

// The listing: every source line behind the address and the words it produced, CR LF.
std::string formatListing(const AssembledProgram& program, std::string_view source);

// The symbol file: every label and .equ name as "$hhhh NAME" (four lower-case hexadecimal
// digits; a negative .equ value in two's complement), CR LF, sorted by address and then by
// name. A label past the last word ($10000, after a word at $ffff) names no word and is
// left out.
std::string formatSymbolFile(const AssembledProgram& program);

// "file:line:column: message".
std::string formatDiagnostic(std::string_view fileName, const AsmError& error);

}  // namespace vireo
