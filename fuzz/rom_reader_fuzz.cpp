// Feeds arbitrary bytes to the ROM reader as a file's contents and checks each accepted
// line against the C library's own strtol reading of the same fields.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "filetools/rom_loader.h"

namespace {

struct StrtolField {
    bool hasDigits;
    long value;
    bool inRange;
};

StrtolField strtolField(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 16);
    const bool inRange = errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
    return {end != text.c_str(), value, inRange};
}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkLine(const std::string& line) {
    const vireo::RomLine parsed = vireo::parseRomLine(line);
    if (line.empty()) {
        check(parsed.kind == vireo::RomLineKind::Empty);
        return;
    }
    const bool letterM = line[0] == 'M' || line[0] == 'm';
    if (!letterM || line.size() < 6) {
        check(parsed.kind == vireo::RomLineKind::Corrupt);
        return;
    }
    const StrtolField address = strtolField(line.substr(1, 4));
    const StrtolField data = strtolField(line.substr(6));
    const bool valid = address.hasDigits && data.hasDigits && data.inRange;
    check(parsed.kind == (valid ? vireo::RomLineKind::Data : vireo::RomLineKind::Corrupt));
    if (valid) {
        check(parsed.address ==
              static_cast<vireo::Word>(static_cast<unsigned long>(address.value) & 0xFFFF));
        check(parsed.value ==
              static_cast<vireo::Word>(static_cast<unsigned long>(data.value) & 0xFFFF));
    }
}

// The text's lines, split at LF, CR LF and CR alone; a last line without a line end
// counts only when it is not empty.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer gives the harness no place of its own to keep things between inputs, so the
    // bus lives here: a fresh 256 KiB bus per input made the fuzzer some 30 times slower.
    // Each run leaves it blank again.
    static const std::unique_ptr<vireo::MemoryBus> bus = std::make_unique<vireo::MemoryBus>();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream in(text);
    const vireo::RomLoadResult result = vireo::loadRomStream(*bus, in);
    check(result.loaded());

    // Replay the lines: each agrees with strtol (lines holding a NUL byte, which would end
    // a C string early, are only parsed), the load stopped at the first corrupt or overlong
    // line, and memory holds the last value named for each address.
    std::unordered_map<vireo::Word, vireo::Word> expected;
    std::int64_t lineNumber = 0;
    bool stopped = false;
    for (const std::string& line : splitLines(text)) {
        if (line.size() > vireo::kLongestRomLine) {  // overlong: corrupt, its text cut
            check(result.corrupt.has_value() && result.corrupt->lineNumber == lineNumber &&
                  result.corrupt->text == line.substr(0, vireo::kLongestRomLine));
            stopped = true;
            break;
        }
        if (line.find('\0') == std::string::npos) checkLine(line);
        const vireo::RomLine parsed = vireo::parseRomLine(line);
        if (parsed.kind == vireo::RomLineKind::Corrupt) {
            check(result.corrupt.has_value() && result.corrupt->lineNumber == lineNumber &&
                  result.corrupt->text == line);
            stopped = true;
            break;
        }
        if (parsed.kind == vireo::RomLineKind::Data) expected[parsed.address] = parsed.value;
        ++lineNumber;
    }
    check(stopped == result.corrupt.has_value());
    for (const auto& [address, value] : expected) {
        check(bus->memory[address] == value && bus->present[address] && bus->writeProtect[address]);
        bus->memory[address] = 0;
        bus->present[address] = false;
        bus->writeProtect[address] = false;
    }
    return 0;
}
