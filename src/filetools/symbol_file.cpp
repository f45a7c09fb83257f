// Reading a symbol file: the whole file (it is small), then its lines one by one. A file
// that does not hold what vireo-asm writes is set aside as a whole rather than half taken:
// a name at a wrong address would mislead more than no name.
#include "filetools/symbol_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/platform_io.h"

namespace vireo {

namespace {

// Names quoted in a problem are cut to this many characters, so that the problem fits on
// a row of the debugger.
constexpr std::size_t kQuotedNameLength = 24;
constexpr std::size_t kReadChunk = 64 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool startsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool continuesName(char c) { return startsName(c) || (c >= '0' && c <= '9'); }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isName(std::string_view text) {
    return !text.empty() && startsName(text.front()) &&
           std::all_of(text.begin() + 1, text.end(), continuesName);
}

std::string quoted(std::string_view name) {
    std::string text = "'";
    text += name.substr(0, kQuotedNameLength);
    text += name.size() > kQuotedNameLength ? "...'" : "'";
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// One line's address and name; "" or the problem (without the line number).
std::string parseLine(std::string_view line, Word& address, std::string_view& name) {
    if (line.empty() || line.front() != '$') return "not \"$hhhh NAME\"";
    std::size_t at = 1;
    unsigned value = 0;
    while (at < line.size() && hexDigitValue(line[at]) >= 0 && at <= 4) {
        value = value * 16 + static_cast<unsigned>(hexDigitValue(line[at++]));
    }
    if (at == 1 || (at < line.size() && !isBlank(line[at]))) {
        return "the address is not 1 to 4 hexadecimal digits";
    }
    address = static_cast<Word>(value);
    name = trimmed(line.substr(at));
    if (name.empty()) return "no name after the address";
    if (!isName(name)) return quoted(name) + " is not a name";
    return "";
}

std::string hexAddress(Word address) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "$0000";
    for (int i = 4; i >= 1; --i, address = static_cast<Word>(address >> 4)) {
        text[static_cast<std::size_t>(i)] = kDigits[address & 0xF];
    }
    return text;
}

// Takes one line into the table; "" or the problem.
std::string takeLine(std::string_view line, SymbolTable& table) {
    if (line.size() > kLongestSymbolLine) {
        return "longer than " + std::to_string(kLongestSymbolLine) + " characters";
    }
    line = trimmed(line);
    if (line.empty()) return "";
    Word address = 0;
    std::string_view name;
    std::string problem = parseLine(line, address, name);
    if (!problem.empty()) return problem;
    const auto [where, added] = table.addresses.try_emplace(std::string(name), address);
    if (!added && where->second != address) {
        return quoted(name) + " is already at " + hexAddress(where->second);
    }
    if (added) table.entries.push_back({address, std::string(name)});
    return "";
}

// The whole file into `text`; "" or the problem.
std::string readWholeFile(const std::string& path, std::string& text, bool& missing) {
    const ReadableFile file = openRegularFile(path);
    if (file.notRegular != nullptr) {
        return std::string("it is ") + file.notRegular + ", not a regular file";
    }
    if (file.fd < 0) {
        missing = file.error == ENOENT || file.error == ENOTDIR;
        return systemErrorText(file.error);
    }
    std::string problem;
    std::vector<char> buffer(kReadChunk);
    std::ptrdiff_t count = 0;
    while ((count = readBytes(file.fd, buffer.data(), buffer.size())) > 0) {
        if (static_cast<std::int64_t>(text.size()) + count > kMaxSymbolFileBytes) {
            problem =
                "it is larger than " + std::to_string(kMaxSymbolFileBytes / (1024 * 1024)) + " MiB";
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    if (count < 0) problem = systemErrorText(lastSystemError());
    closeFile(file.fd);
    return problem;
}

}  // namespace

std::string symbolPathFor(const std::string& romPath) {
    return std::filesystem::path(romPath).replace_extension(kSymbolExtension).string();
}

// A line ends at LF, at CR LF or at a CR alone, as in a ROM file.
bool parseSymbolText(std::string_view text, SymbolTable& table, std::string& problem) {
    table = SymbolTable{};
    std::int64_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        ++lineNumber;
        problem = takeLine(text.substr(0, end), table);
        if (!problem.empty()) {
            problem.insert(0, "line " + std::to_string(lineNumber) + ": ");
            table = SymbolTable{};
            return false;
        }
        if (end == std::string_view::npos) break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    std::sort(table.entries.begin(), table.entries.end(),
              [](const SymbolEntry& a, const SymbolEntry& b) {
                  return a.address != b.address ? a.address < b.address : a.name < b.name;
              });
    return true;
}

ProgramSymbols readSymbolFile(const std::string& path) {
    ProgramSymbols symbols;
    symbols.path = path;
    std::string text;
    bool missing = false;
    symbols.problem = readWholeFile(path, text, missing);
    if (missing) {
        symbols.state = SymbolsState::Missing;
        symbols.problem.clear();
    } else if (symbols.problem.empty() && parseSymbolText(text, symbols.table, symbols.problem)) {
        symbols.state = SymbolsState::Loaded;
    } else {
        symbols.state = SymbolsState::Unusable;
    }
    return symbols;
}

ProgramSymbols readSymbolsFor(const std::string& romPath) {
    return readSymbolFile(symbolPathFor(romPath));
}

std::string symbolsStatusText(const ProgramSymbols& symbols) {
    switch (symbols.state) {
        case SymbolsState::NoFile: return "No names: no ROM file was loaded";
        case SymbolsState::Loaded: {
            const std::size_t count = symbols.table.entries.size();
            return std::to_string(count) + (count == 1 ? " name from " : " names from ") +
                   symbols.path;
        }
        case SymbolsState::Missing: return "No names: " + symbols.path + " is missing";
        case SymbolsState::Unusable: return "No names: " + symbols.path + ": " + symbols.problem;
    }
    return "";
}

bool addressOf(const SymbolTable& table, std::string_view name, Word& address) {
    const auto found = table.addresses.find(name);
    if (found == table.addresses.end()) return false;
    address = found->second;
    return true;
}

std::span<const SymbolEntry> namesAt(const SymbolTable& table, Word address) {
    const auto byAddress = [](const SymbolEntry& entry, Word a) { return entry.address < a; };
    const auto first =
        std::lower_bound(table.entries.begin(), table.entries.end(), address, byAddress);
    auto last = first;
    while (last != table.entries.end() && last->address == address) ++last;
    // (Pointer and count: older standard libraries have no span of two iterators.)
    return {table.entries.data() + (first - table.entries.begin()),
            static_cast<std::size_t>(last - first)};
}

NearestName nearestLabel(const SymbolTable& table, Word address) {
    // The first entry above the address; the names just before it lie at the highest
    // address not above it, and the first of those comes first by name.
    const auto above =
        std::upper_bound(table.entries.begin(), table.entries.end(), address,
                         [](Word a, const SymbolEntry& entry) { return a < entry.address; });
    if (above == table.entries.begin()) return {};
    const Word at = std::prev(above)->address;
    const std::span<const SymbolEntry> names = namesAt(table, at);
    return {&names.front(), static_cast<Word>(address - at)};
}

std::string labelText(const SymbolTable& table, Word address, Word maxOffset) {
    const NearestName nearest = nearestLabel(table, address);
    if (nearest.entry == nullptr || nearest.offset > maxOffset) return "";
    if (nearest.offset == 0) return nearest.entry->name;
    return nearest.entry->name + "+" + std::to_string(nearest.offset);
}

}  // namespace vireo
