// The compatibility ROM loader: reads ".ROM" text files of "Maaaa=vvvv" lines into memory,
// from the main menu (key c) or from the command line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "core/machine.h"

namespace vireo {

inline constexpr std::string_view kRomExtension = ".ROM";

// What one line of a ROM file is. An empty line is skipped; a data line stores `value` at
// `address`; anything else (no leading M or m, shorter than six characters, an address or
// data field without a hexadecimal digit, a data number outside the signed 32-bit range)
// is corrupt and ends the load.
enum class RomLineKind { Empty, Data, Corrupt };
struct RomLine {
    RomLineKind kind = RomLineKind::Empty;
    Word address = 0;
    Word value = 0;
};
// `line` comes without its line end (neither LF nor a CR in front of it).
RomLine parseRomLine(std::string_view line);

struct CorruptLine {
    std::int64_t lineNumber = 0;  // lines read before the bad one, empty lines included
    std::string text;
};
struct RomLoadResult {
    bool opened = false;
    std::optional<CorruptLine> corrupt;
};

// Stores every data line of the stream (LF or CR LF line ends) straight into the memory
// arrays: the word, write-protected, present. Later lines win. Stops at the first corrupt
// line; what was stored before it stays.
RomLoadResult loadRomStream(MemoryBus& bus, std::istream& in);
// The same for a file; `opened` is false (and memory untouched) when it cannot be read.
RomLoadResult loadRomFile(MemoryBus& bus, const std::string& path);

// The five lines telling the user where the file went bad.
void printCorruptLineReport(Console& console, const CorruptLine& corrupt);

// The loader's first screen: banner, title and the request for a name.
void printRomLoaderPrompt(Console& console);

// The interactive loader of the main menu. Asks for a name without extension, loads
// name + ".ROM" from the working directory. Returns true when a load completed (also after
// a corrupt-line report), false when cancelled or when the file could not be opened.
bool runRomLoaderTool(Console& console, MemoryBus& bus);

// Loads the file named on the command line, unchanged. Returns true when it was loaded
// (a Run follows). A file that cannot be opened is reported and waits for a key (false);
// a corrupt-line report also waits for a key so that it can be read before the Run.
bool runCommandLineLoad(Console& console, MemoryBus& bus, const std::string& path);

}  // namespace vireo
