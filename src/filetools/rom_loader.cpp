#include "filetools/rom_loader.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace vireo {

namespace {

// A line shorter than this cannot hold the letter, the address field and the separator
// plus at least one character of data.
inline constexpr std::size_t kShortestDataLine = 6;
inline constexpr std::size_t kAddressStart = 1;
inline constexpr std::size_t kAddressLength = 4;
inline constexpr std::size_t kDataStart = 6;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct HexField {
    bool hasDigits = false;
    bool fitsInt32 = true;
    std::int64_t value = 0;
};

// Reads a hexadecimal number the way strtol does with base 16: leading blanks, an optional
// sign, an optional 0x or 0X, then digits up to the first character that is not one; the
// rest is ignored. Numbers outside the signed 32-bit range are flagged, not clamped.
HexField readHexField(std::string_view text) {
    HexField field;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0) {
        i += 2;
    }
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) break;
        field.hasDigits = true;
        if (field.fitsInt32) {
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            if (magnitude > limit) field.fitsInt32 = false;
        }
    }
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    field.value = negative ? -signedMagnitude : signedMagnitude;
    return field;
}

Word low16(std::int64_t value) {
    return static_cast<Word>(static_cast<std::uint64_t>(value) & 0xFFFF);
}

void storeWord(MemoryBus& bus, Word address, Word value) {
    bus.memory[address] = value;
    bus.writeProtect[address] = true;
    bus.present[address] = true;
}

void printLoadError(Console& console, const std::string& path) {
    clearScreen(console);
    writeText(console, "Load error: No such file ");
    writeText(console, path);
    writeText(console, " exists!\n");
    waitForKey(console);
}

}  // namespace

RomLine parseRomLine(std::string_view line) {
    RomLine result;
    if (line.empty()) return result;
    result.kind = RomLineKind::Corrupt;
    // Clearing bit 5 lets exactly "M" and "m" through.
    if ((static_cast<unsigned char>(line[0]) & ~0x20u) != 'M') return result;
    if (line.size() < kShortestDataLine) return result;
    const HexField address = readHexField(line.substr(kAddressStart, kAddressLength));
    const HexField data = readHexField(line.substr(kDataStart));
    if (!address.hasDigits || !data.hasDigits || !data.fitsInt32) return result;
    result.kind = RomLineKind::Data;
    result.address = low16(address.value);
    result.value = low16(data.value);
    return result;
}

RomLoadResult loadRomStream(MemoryBus& bus, std::istream& in) {
    RomLoadResult result;
    result.opened = true;
    std::string line;
    for (std::int64_t lineNumber = 0; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const RomLine parsed = parseRomLine(line);
        if (parsed.kind == RomLineKind::Corrupt) {
            result.corrupt = CorruptLine{lineNumber, line};
            break;
        }
        if (parsed.kind == RomLineKind::Data) storeWord(bus, parsed.address, parsed.value);
    }
    return result;
}

RomLoadResult loadRomFile(MemoryBus& bus, const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return RomLoadResult{};  // cannot be read
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return RomLoadResult{};
    return loadRomStream(bus, in);
}

void printCorruptLineReport(Console& console, const CorruptLine& corrupt) {
    writeText(console, "An error occurred while reading the file at line ");
    writeText(console, std::to_string(corrupt.lineNumber));
    writeText(console, "\n");
    writeText(console, "The text of the line was:\n");
    writeText(console, corrupt.text);
    writeText(console, "\n");
    writeText(console, "The file is corrupt. Loaded program data may also be damaged.\n");
    writeText(console, "It is recommended that you restart the program now.\n\n");
}

void printRomLoaderPrompt(Console& console) {
    clearScreen(console);
    printBanner(console, 3);
    writeText(console, "Load ROM Tool\n");
    writeText(console, "File name to load? Press return to exit.\n");
    setColor(console, Colour::LightRed);
    writeText(console, "Do not include the file extension!\n");
    restoreColor(console);
}

bool runRomLoaderTool(Console& console, MemoryBus& bus) {
    printRomLoaderPrompt(console);
    const std::string name = readLineOnBar(console);
    restoreColor(console);
    clearScreen(console);
    printBanner(console, 3);
    if (name.empty()) return false;

    const std::string path = name + std::string(kRomExtension);
    const RomLoadResult result = loadRomFile(bus, path);
    if (!result.opened) {
        printLoadError(console, path);
        return false;
    }
    if (result.corrupt) printCorruptLineReport(console, *result.corrupt);
    writeText(console, "File loaded.\n");
    waitForKey(console);
    return true;
}

bool runCommandLineLoad(Console& console, MemoryBus& bus, const std::string& path) {
    const RomLoadResult result = loadRomFile(bus, path);
    if (!result.opened) {
        printLoadError(console, path);
        return false;
    }
    if (result.corrupt) {
        printCorruptLineReport(console, *result.corrupt);
        waitForKey(console);
    }
    return true;
}

}  // namespace vireo
