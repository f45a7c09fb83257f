#include "filetools/rom_loader.h"

#include <string>
#include <vector>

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

namespace {

void endLine(RomTextLoad& load) {
    const RomLine parsed = parseRomLine(load.line);
    if (parsed.kind == RomLineKind::Corrupt) {
        load.corrupt = CorruptLine{load.lineNumber, std::move(load.line)};
    } else if (parsed.kind == RomLineKind::Data) {
        storeWord(*load.bus, parsed.address, parsed.value);
    }
    load.line.clear();
    ++load.lineNumber;
}

// Adds to the line read so far; a line that grows past the longest is corrupt at once,
// with the text up to the limit.
void extendLine(RomTextLoad& load, std::string_view bytes) {
    const std::size_t room = kLongestRomLine - load.line.size();
    load.line.append(bytes.substr(0, room));
    if (bytes.size() > room) load.corrupt = CorruptLine{load.lineNumber, std::move(load.line)};
}

}  // namespace

// A line ends at LF, at CR LF, or at a CR alone (the line end of old Mac editors): a CR
// ends the line at once, and an LF right after it, in these bytes or the next, belongs to
// the same line end.
bool feedRomText(RomTextLoad& load, std::string_view bytes) {
    while (!load.corrupt && !bytes.empty()) {
        if (load.afterCr) {
            load.afterCr = false;
            if (bytes.front() == '\n') {
                bytes.remove_prefix(1);
                continue;
            }
        }
        const std::size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            extendLine(load, bytes);
            break;
        }
        extendLine(load, bytes.substr(0, end));
        if (load.corrupt) break;
        load.afterCr = bytes[end] == '\r';
        bytes.remove_prefix(end + 1);
        endLine(load);
    }
    return !load.corrupt;
}

void finishRomText(RomTextLoad& load) {
    if (!load.corrupt && !load.line.empty()) endLine(load);
}

RomLoadResult loadRomStream(MemoryBus& bus, std::istream& in) {
    RomTextLoad load;
    load.bus = &bus;
    std::vector<char> buffer(kRomReadChunk);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        if (!feedRomText(load, std::string_view(buffer.data(), count))) break;
    }
    finishRomText(load);
    RomLoadResult result;
    result.corrupt = std::move(load.corrupt);
    return result;
}

}  // namespace vireo
