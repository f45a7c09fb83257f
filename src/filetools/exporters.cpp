/*
 * Writes an inclusive range of memory words to files in three forms: a disassembly listing, a text
 * ROM file of address and word pairs, and two binary files of high and low bytes. Every exporter
 * first runs readExportRequest, which asks for the begin address, the end address and a file name,
 * and returns nothing on a cancel, so no file is made then. Each walk uses a 32-bit address so
 * that an end of $FFFF stops the loop instead of wrapping to $0000. All files go through
 * OutputFile, which writes line ends as CR LF in text mode and removes a file that failed.
 */
#include "filetools/exporters.h"

#include <optional>
#include <string_view>

#include "common/identity.h"
#include "common/number_format.h"
#include "disasm/disassembler.h"
#include "filetools/output_file.h"
#include "filetools/tool_prompts.h"

namespace vireo {

namespace {

// Rows the cursor moves to after each entry on the input bar.
constexpr int kRowAfterBegin = 7;
constexpr int kRowAfterEnd = 9;
constexpr int kRowAfterName = 12;

// Only these texts differ between the three exporters; the prompt order and cursor rows are the
// same for each.
struct ExporterTexts {
    std::string_view title;
    std::string_view firstPrompt;
    std::string_view secondPrompt;
};
constexpr ExporterTexts kListingTexts{"Disassembly export mode\n", "Start address?\n",
                                      "End address?\n"};
constexpr ExporterTexts kRomTexts{"Compatibility ROM Exporter\n", "ROM begin address?\n",
                                  "ROM end address?\n"};
constexpr ExporterTexts kBinaryTexts{"Binary file exporter\n", "ROM begin address?\n",
                                     "ROM end address?\n"};

// The range B to E, inclusive; empty when B is above E.
struct ExportRequest {
    // The begin keeps the low 16 bits of what was typed, while the end is held to $FFFF. Typing
    // 70000 gives a begin of 4464 but an end of $FFFF.
    Word begin = 0;
    Word end = 0;
    std::string name;
};

// Asks for the first address, the last address and the file name. Nothing when the user
// cancels with an empty entry or types something that is no number.
std::optional<ExportRequest> readExportRequest(Console& console, const ExporterTexts& texts) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, texts.title);
    writeText(console, "Use $ to denote hex.\n");
    writeText(console, texts.firstPrompt);
    const std::optional<int> begin = readNumberEntry(console, kRowAfterBegin);
    if (!begin) return std::nullopt;
    writeText(console, texts.secondPrompt);
    const std::optional<int> end = readNumberEntry(console, kRowAfterEnd);
    if (!end) return std::nullopt;
    promptFileName(console);
    std::optional<std::string> name = readEntry(console, kRowAfterName);
    if (!name) return std::nullopt;
    writeText(console, "Exporting...\n");
    return ExportRequest{low16(*begin), exportEndAddress(*end), std::move(*name)};
}

void drawExportMenu(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "Memory export tool\n");
    printHotLetter(console, 'D', false);
    writeText(console, "isassemble program\n");
    printHotLetter(console, 'C', false);
    writeText(console, "ompatibility ROM format export\n");
    printHotLetter(console, 'M', false);
    writeText(console, "odern ROM format export\n");
    printHotLetter(console, 'B', false);
    writeText(console, "inary file export\n\n");
    printHotLetter(console, 'R', false);
    writeText(console, "eturn to main menu\n");
}

}  // namespace

// A typed -1 becomes $FFFFFFFF and so $FFFF; a typed 300 stays 300.
Word exportEndAddress(int typed) {
    const auto end = static_cast<std::uint32_t>(typed);
    return end > 0xFFFFu ? Word{0xFFFF} : static_cast<Word>(end);
}

// Both addresses appear in decimal through std::to_string, and the version text comes from
// kVersion.
std::string listingHeader(Word begin, Word end) {
    std::string header = "Vireo Emulator TXT Exporter v";
    header += kVersion;
    header += "\nThis program spans " + std::to_string(static_cast<Word>(end - begin)) +
              " bytes from decimal address " + std::to_string(begin) + " to " +
              std::to_string(end) + "\n\n";
    header += kListingHeader;
    return header;
}

// The walk advances by the wordsConsumed that formatListingLine reports for each line. Flushing
// after every line puts the listing on disk as it grows.
void runListingExport(Console& console, const MemoryBus& bus) {
    const std::optional<ExportRequest> request = readExportRequest(console, kListingTexts);
    if (!request) return;
    OutputFile file;
    if (!createOrReport(console, file, request->name + ".TXT", FileMode::Text)) return;
    writeToFile(file, listingHeader(request->begin, request->end));
    writeText(console, "Finished writing header. Decoding and writing.\n");
    writeText(console, "This might take a moment, please wait...\n");
    presentNow(console);  // the message stays up while the lines are written
    // Each line goes to disk as it is made. 32 bits: a two-word instruction at the end
    // address (even at $FFFF, whose operand is the word at $0000) ends the walk.
    for (std::uint32_t address = request->begin; address <= request->end && file.error == 0;) {
        const ListingLine line = formatListingLine(bus, static_cast<Word>(address));
        writeToFile(file, line.text);
        flushFile(file);
        // For example, a two-word instruction at $FFFF moves the address to $10001, which is past
        // any end.
        address += static_cast<std::uint32_t>(line.wordsConsumed);
    }
    finishAndReport(console, file, "Done.\n");
}

// Writes one line per word and reuses one buffer. For address $0010 holding $ABCD the line reads
// M0010=ABCD, and text mode writes its line end as CR LF.
void runRomExport(Console& console, const MemoryBus& bus) {
    const std::optional<ExportRequest> request = readExportRequest(console, kRomTexts);
    if (!request) return;
    OutputFile file;
    if (!createOrReport(console, file, request->name + ".ROM", FileMode::Text)) return;
    // "Maaaa=wwww" and the line end.
    char line[] = "M0000=0000\n";
    for (std::uint32_t address = request->begin; address <= request->end && file.error == 0;
         ++address) {
        const auto word = static_cast<Word>(address);
        // The address digits go after the M and the word digits after the =.
        formatHex4(line + 1, word);
        formatHex4(line + 6, bus.memory[word]);
        // sizeof line counts the closing NUL, which is left out of the write.
        writeToFile(file, std::string_view(line, sizeof line - 1));
    }
    finishAndReport(console, file, "Done.\n");
}

// Both files are created before any byte is written. If the low file cannot be created, the high
// one is discarded, so a failed start leaves no single file of the pair.
void runBinaryExport(Console& console, const MemoryBus& bus) {
    const std::optional<ExportRequest> request = readExportRequest(console, kBinaryTexts);
    if (!request) return;
    OutputFile high;
    OutputFile low;
    if (!createOrReport(console, high, request->name + "_HI.BIN", FileMode::Binary)) return;
    if (!createFile(low, request->name + "_LO.BIN", FileMode::Binary)) {
        discardFile(high);
        reportFileFailure(console, low);
        return;
    }
    std::string highBytes;
    std::string lowBytes;
    // The bytes of the whole range are gathered in memory, and each file gets one write. A begin
    // above the end leaves both files empty.
    for (std::uint32_t address = request->begin; address <= request->end; ++address) {
        const Word word = bus.memory[static_cast<Word>(address)];
        // A word of $12AB adds $12 to the high file and $AB to the low one.
        highBytes += static_cast<char>(word >> 8);
        lowBytes += static_cast<char>(word & 0xFFu);
    }
    writeToFile(high, highBytes);
    writeToFile(low, lowBytes);
    // Both files are finished before the check, so each stream is closed either way.
    const bool highDone = finishFile(high);
    const bool lowDone = finishFile(low);
    if (!highDone || !lowDone) {
        // One file of the pair alone is no export: neither stays.
        discardFile(high);
        discardFile(low);
        // When both files failed, the high file's reason is the one reported.
        reportFileFailure(console, highDone ? low : high);
        return;
    }
    writeText(console, "Done.\n");
    waitForKey(console);
}

void runModernRomExportStub(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, "This feature is not available yet.\n");
    writeText(console, "Come back at a later date.\n");
    waitForKey(console);
}

// The menu is drawn again after each exporter returns, and closed input leaves at once.
void runExportTools(Console& console, const MemoryBus& bus) {
    for (;;) {
        drawExportMenu(console);
        const KeyEvent key = waitForKey(console);
        if (key.inputClosed) return;
        switch (key.asciiChar) {
            case 'd': runListingExport(console, bus); break;
            case 'c': runRomExport(console, bus); break;
            case 'm': runModernRomExportStub(console); break;
            case 'b': runBinaryExport(console, bus); break;
            default: return;  // r and every other key
        }
    }
}

}  // namespace vireo
