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
// ROM text is read in pieces of this many bytes.
inline constexpr std::size_t kRomReadChunk = 64 * 1024;
// A line longer than this (its line end not counted) is corrupt: a line that stores a word
// is under 20 characters, and reading stops there, so memory stays small whatever a file
// holds. The corrupt-line report keeps this much of its text.
inline constexpr std::size_t kLongestRomLine = 4096;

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
// `line` comes without its line end (LF, CR LF or CR).
RomLine parseRomLine(std::string_view line);

struct CorruptLine {
    std::int64_t lineNumber = 0;  // lines read before the bad one, empty lines included
    std::string text;
};

// Why a ROM file was not loaded.
enum class RomFileError {
    None,
    NotFound,        // no such file
    CannotOpen,      // it exists but cannot be opened (permission denied, ...)
    NotRegularFile,  // a directory, a FIFO, a device or a socket: never read
    ReadFailed,      // reading failed partway: the lines before stay in memory
};
struct RomLoadResult {
    RomFileError error = RomFileError::None;
    int systemError = 0;        // the system's error number for CannotOpen and ReadFailed
    const char* fileKind = "";  // what the file is instead, for NotRegularFile ("a FIFO")
    std::optional<CorruptLine> corrupt;
    bool loaded() const { return error == RomFileError::None; }
};

// Lines of ROM text fed in pieces of any size (LF, CR LF or CR line ends): every data line
// is stored straight into the memory arrays, the word write-protected and present; later
// lines win. The first corrupt line (an overlong one included) ends the load; what was
// stored before it stays.
struct RomTextLoad {
    MemoryBus* bus = nullptr;
    std::string line;  // the line read so far
    std::int64_t lineNumber = 0;
    bool afterCr = false;  // the last line ended at a CR: an LF next is part of that end
    std::optional<CorruptLine> corrupt;
};
// Takes the next bytes; false once a corrupt line has ended the load.
bool feedRomText(RomTextLoad& load, std::string_view bytes);
// The end of the text: a last line without a line end is taken too.
void finishRomText(RomTextLoad& load);

// The whole stream, as above.
RomLoadResult loadRomStream(MemoryBus& bus, std::istream& in);
// The same for a file. Only a regular file is read: anything else, and a file that cannot
// be opened, leaves memory untouched. Opening never waits (a FIFO without a writer).
RomLoadResult loadRomFile(MemoryBus& bus, const std::string& path);
// The same for a file already open, from its current position.
RomLoadResult loadRomDescriptor(MemoryBus& bus, int fd);
// What the user reads when `result` is not loaded: the error naming the file.
std::string romLoadErrorText(const std::string& path, const RomLoadResult& result);

// The five lines telling the user where the file went bad.
void printCorruptLineReport(Console& console, const CorruptLine& corrupt);
// The same report as text, with `lineText` standing for the bad line (the screen shows the
// line cut to fit; a stream may show it whole, or made safe to print).
std::string corruptLineReportText(std::int64_t lineNumber, std::string_view lineText);

// The loader's first screen: banner, title and the request for a name.
void printRomLoaderPrompt(Console& console);

// Whether the load read the file into memory, whole or in part: then the program in
// memory came from it (a load that found no file to read left memory as it was).
bool romFileWasRead(const RomLoadResult& result);

// The interactive loader of the main menu. Asks for a name without extension, loads
// name + ".ROM" from the working directory. Returns true when a load completed (also after
// a corrupt-line report), false when cancelled or when the file could not be loaded.
// `readPath`, where given, gets the file's name when the file was read (romFileWasRead).
bool runRomLoaderTool(Console& console, MemoryBus& bus, std::string* readPath = nullptr);

// Loads the file named on the command line, unchanged. Returns true when it was loaded
// (a Run follows). A file that cannot be loaded is reported and waits for a key (false);
// a corrupt-line report also waits for a key so that it can be read before the Run.
// `wasRead`, where given, tells whether the file was read (romFileWasRead).
bool runCommandLineLoad(Console& console, MemoryBus& bus, const std::string& path,
                        bool* wasRead = nullptr);

}  // namespace vireo
