// What the assembler writes: the ROM text, the listing, the symbol file and the error lines.
#include <algorithm>
#include <utility>

#include "asm/assembler.h"
#include "common/number_format.h"

namespace vireo {
namespace {

// Words per listing row. Longer statements continue on further rows.
constexpr int kListingWordsPerRow = 3;
// Width of the words column when it holds three words. appendListingRow pads to this width so the
// source text starts in the same column on every row.
constexpr std::size_t kListingWordsWidth = 14;  // "wwww wwww wwww"

// Four lower-case hexadecimal digits of the value's low 16 bits.
void appendHex4(std::string& out, std::int64_t value) {
    // Appends as many characters as formatHex4 reports writing.
    char text[4];
    out.append(text, static_cast<std::size_t>(formatHex4(text, static_cast<Word>(value & 0xFFFF))));
}

// One listing row: address (or blanks), the words column, and the source text.
void appendListingRow(std::string& out, const std::string& address, const std::string& words,
                      std::string_view text) {
    std::string row = address.empty() ? std::string(4, ' ') : address;
    row += "  ";
    row += words;
    if (!text.empty()) {
        // Pads the words column to 14 characters plus two spaces. One word ("1234", 4 characters)
        // gets 12 spaces; an .equ value ("=0010", 5 characters) gets 11.
        row.append(kListingWordsWidth - words.size() + 2, ' ');
        row += text;
    }
    // Trailing blanks are cut. A row with no address, words or text is all spaces, so
    // find_last_not_of gives npos, npos+1 wraps to 0, and the whole row is erased, leaving an
    // empty line.
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    out += "\r\n";
}

}  // namespace

// Keeps only lines that emit words and sorts them by start address, whatever their order in the
// source.
std::vector<const ParsedLine*> linesByAddress(const AssembledProgram& program) {
    std::vector<const ParsedLine*> lines;
    for (const ParsedLine& line : program.lines) {
        if (line.size > 0) lines.push_back(&line);
    }
    std::sort(lines.begin(), lines.end(),
              [](const ParsedLine* a, const ParsedLine* b) { return a->address < b->address; });
    return lines;
}

// Writes one "M<address>=<word>" line per word, counting the address up word by word. A line at
// $0100 with two words gives M0100 and M0101. An address past $ffff is written as its low 16 bits.
std::string formatRomText(const AssembledProgram& program) {
    std::string out;
    for (const ParsedLine* line : linesByAddress(program)) {
        std::int64_t address = line->address;
        for (Word word : line->words) {
            out += 'M';
            appendHex4(out, address++);
            out += '=';
            appendHex4(out, word);
            out += "\r\n";
        }
    }
    return out;
}

// Walks the source lines and program.lines in step. This relies on program.lines being in
// ascending line-number order. A source line with no parsed line still gets a row holding just its
// text.
std::string formatListing(const AssembledProgram& program, std::string_view source) {
    std::string out;
    const std::vector<std::string_view> lines = splitSourceLines(source);
    auto parsed = program.lines.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        while (parsed != program.lines.end() && parsed->number < number) ++parsed;
        const ParsedLine* line =
            parsed != program.lines.end() && parsed->number == number ? &*parsed : nullptr;
        std::string address;
        std::string words;
        // The address is shown when the line emits words or carries labels, so a label-only line
        // shows where the label points.
        if (line != nullptr && (line->size > 0 || !line->labels.empty())) {
            appendHex4(address, line->address);
        }
        if (line != nullptr && line->kind == StatementKind::Equ) {
            words += '=';
            appendHex4(words, line->equValue);
        }
        const int size = line != nullptr ? line->size : 0;
        for (int w = 0; w < size; ++w) {
            const std::int64_t at = line->address + w;
            // Every third word starts a new row. With five words, the row holding words 0 to 2
            // goes out at w == 3 with the source text. The last row holds words 3 and 4 at
            // address+3 with no text. Lines of three or fewer words get their text at the final
            // append.
            if (w > 0 && w % kListingWordsPerRow == 0) {
                appendListingRow(out, address, words, w == kListingWordsPerRow ? lines[i] : "");
                address.clear();
                appendHex4(address, at);
                words.clear();
            }
            if (!words.empty()) words += ' ';
            appendHex4(words, line->words[static_cast<std::size_t>(w)]);
        }
        appendListingRow(out, address, words, size <= kListingWordsPerRow ? lines[i] : "");
    }
    return out;
}

// Sorts by address, then by name for names sharing an address. Each entry is written as "$0010
// start".
std::string formatSymbolFile(const AssembledProgram& program) {
    std::vector<std::pair<Word, const std::string*>> entries;
    entries.reserve(program.symbols.size());
    for (const auto& [name, symbol] : program.symbols) {
        // A label after the word at $ffff names no word of the machine.
        if (symbol.value > 0xFFFF) continue;
        entries.emplace_back(static_cast<Word>(symbol.value & 0xFFFF), &name);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : *a.second < *b.second;
    });
    std::string out;
    for (const auto& [address, name] : entries) {
        out += '$';
        appendHex4(out, address);
        out += ' ';
        out += *name;
        out += "\r\n";
    }
    return out;
}

// Produces "file:line:column: message", for example "prog.s:3:7: unknown mnemonic 'foo'".
std::string formatDiagnostic(std::string_view fileName, const AsmError& error) {
    return std::string(fileName) + ":" + std::to_string(error.line) + ":" +
           std::to_string(error.column) + ": " + error.message;
}

}  // namespace vireo
