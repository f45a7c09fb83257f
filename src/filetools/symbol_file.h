// The symbol file beside a ROM file (NAME.sym for NAME.ROM, as vireo-asm writes it): one
// name a line, "$hhhh NAME", which the debugger shows in its disassembly and takes in its
// commands. The table keeps the names as they are written: like the assembler's labels
// they are case-sensitive.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

namespace vireo {

inline constexpr std::string_view kSymbolExtension = ".sym";
// Larger files are refused before they are read in full: a symbol file the assembler
// writes for its largest source stays far below.
inline constexpr std::int64_t kMaxSymbolFileBytes = 16 * 1024 * 1024;
// A longer line (its line end not counted) makes the file unusable: a name the assembler
// takes is shorter than its longest source line (4096 characters).
inline constexpr std::size_t kLongestSymbolLine = 4200;

struct SymbolEntry {
    Word address = 0;
    std::string name;
};

struct SymbolTable {
    std::vector<SymbolEntry> entries;                    // by address, then by name
    std::map<std::string, Word, std::less<>> addresses;  // name -> address
};

// Why the program in memory has the symbols it has.
enum class SymbolsState : std::uint8_t {
    NoFile,    // no ROM file was loaded: nothing was looked for
    Loaded,    // the table holds the file's names (perhaps none)
    Missing,   // there is no symbol file beside the ROM file
    Unusable,  // it could not be read or is malformed: `problem` says why
};

// The symbols of the program in memory: the file they came from (or were looked for in),
// and the table, empty unless Loaded.
struct ProgramSymbols {
    SymbolsState state = SymbolsState::NoFile;
    std::string path;
    std::string problem;  // Unusable: "line 3: ...", "it is a directory, ...", a system error
    SymbolTable table;
};

// The symbol file of a ROM file: its name with the extension replaced by .sym, or added
// (game.ROM -> game.sym, dir/game.rom -> dir/game.sym, game -> game.sym), as vireo-asm names
// it beside the ROM file it writes.
std::string symbolPathFor(const std::string& romPath);

// Reads a symbol file. Lines end with LF, CR LF or CR; blank lines are skipped; a line is
// "$", one to four hexadecimal digits (either case), blanks or tabs, and a name (a letter or
// _, then letters, digits and _), with blanks allowed around. Only a regular file is read,
// and the open never waits. Anything else makes the whole file Unusable, with a problem
// that names the line where it applies. A name given twice with one address is taken once;
// with two addresses it is a problem.
ProgramSymbols readSymbolFile(const std::string& path);
// The same for the symbol file beside a ROM file.
ProgramSymbols readSymbolsFor(const std::string& romPath);
// The same for text already read: false, with `problem` set, when it is malformed.
bool parseSymbolText(std::string_view text, SymbolTable& table, std::string& problem);

// One line for the debugger: where the names came from or why there are none, for example
// "12 names from prog.sym" or "No names: prog.sym is missing".
std::string symbolsStatusText(const ProgramSymbols& symbols);

// --- Lookups ---
// The address a name stands for, compared exactly (case counts); false when there is none.
bool addressOf(const SymbolTable& table, std::string_view name, Word& address);
// Every name at an address, sorted (by byte: capitals first); empty when there is none.
std::span<const SymbolEntry> namesAt(const SymbolTable& table, Word address);
// The name at or nearest before an address, for "label+offset" texts: the first name (by
// byte) at the highest address not above it; `entry` is null when no name lies at or below.
struct NearestName {
    const SymbolEntry* entry = nullptr;
    Word offset = 0;  // the address minus the name's
};
NearestName nearestLabel(const SymbolTable& table, Word address);
// "name" or "name+offset" (the offset in decimal, as an expression takes it back) for the
// nearest name at or before the address; "" when there is none or it lies more than
// `maxOffset` below. A routine or a table is shorter than 256 words; further on, a name+offset
// (such as a channel number's name plus 256 for the stack's base) tells nothing.
constexpr Word kLabelReach = 255;
std::string labelText(const SymbolTable& table, Word address, Word maxOffset = kLabelReach);

}  // namespace vireo
