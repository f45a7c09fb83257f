/*
 * Draws the seven About pages, one screen each, from tables of text and one drawing function per
 * page. showAboutPages walks kPages in order: each page clears the screen, prints the title
 * banner, draws its body, then shows the page counter and waits for a key. Any key moves on,
 * closed input ends the sequence at once, and on the legal page an "l" draws its continuation on a
 * fresh screen under the same page number. The settings feed only the memory-size line and the
 * terminal page's colored samples.
 */
#include "setup/about_pages.h"

#include <string>

#include "common/identity.h"
#include "setup/page_text.h"

namespace vireo {

namespace {

// The label is written in the current color and the value after it in light purple.
struct ContactLine {
    std::string_view label;
    std::string_view value;
};

// The labels are padded to one width so the values line up; each value carries its own line end.
constexpr ContactLine kContactLines[] = {
    {"  Source code:  ", "this project's repository; its README says how to build it\n"},
    {"  Issues:       ", "the issue tracker of the same repository\n"},
    {"  License:      ", "MIT, the full text is in the LICENSE file\n"},
};

// Takes Settings, unused here, so that it fits the DrawPage table.
void drawIdentityPage(Console& console, const Settings&) {
    writeText(console, "This is an emulator for the ");
    printBanner(console, Banner::Mark);
    writeText(console, " Vireo 16-bit microprocessor.\n\n");
    writeText(console, "WIN32 version ");
    writeText(console, kVersion);
    writeText(console, "\n");
    writeText(console,
              "The Vireo emulator is open-source software written in C++ by its contributors.\n");
    writeText(console, "For technical support, updates, and more projects by ");
    printBanner(console, Banner::Quillmark);
    writeText(console, ":\n");
    for (const ContactLine& line : kContactLines) {
        writeText(console, line.label);
        writeInColor(console, Color::LightPurple, line.value);
    }
}

// Only the key label takes `color`; the description follows in the color restoreColor brings back.
struct HotKeyLine {
    std::string_view key;
    Color color;
    std::string_view description;
};

// F2 has no line.
constexpr HotKeyLine kHotKeyLines[] = {
    {"  F1", Color::LightGreen, " Display the help menu\n"},
    {"  F3", Color::LightGreen, " Reset the emulated hardware\n"},
    {"  F4", Color::LightAqua, " Terminal view\n"},
    {"  F5", Color::LightAqua, " Register view\n"},
    {"  F6", Color::LightAqua, " Peripheral view\n"},
    {"  F7", Color::LightAqua, " Memory window view\n"},
    {"  F8", Color::LightAqua, " Disassembly log view\n"},
    {"  F9", Color::LightAqua, " Split view (Default)\n"},
    {" F10", Color::LightAqua, " Graphics page view\n"},
    {" F11", Color::LightGreen, " Clear terminal screen\n"},
    {" F12", Color::LightGreen, " Toggle step mode\n"},
    {" BRK", Color::LightGreen, " Pauses emulation until a key is struck\n"},
    {" ESC", Color::LightRed, " Exit to menu\n"},
};

void drawHotKeyPage(Console& console, const Settings&) {
    printPageTitle(console, "Emulator hot keys:\n\n");
    for (const HotKeyLine& line : kHotKeyLines) {
        setColor(console, line.color);
        writeText(console, line.key);
        restoreColor(console);
        writeText(console, line.description);
    }
}

// The sixth line has no line end: the console's wrap at column 80 ends it.
constexpr std::string_view kProcessorText[] = {
    "A small 16-bit processor with a word-addressed memory, the Vireo is equipped\n",
    "with a 16-bit data path and 16-bit address bus, nicknamed the 16x16 architecture\n",
    "It uses several internal pathways and non-latched registers where possible to\n",
    "decrease the total number of cycles per instruction, and thus increasing\n",
    "operating efficiency.\n",
    "The Vireo supports 197 valid opcodes covering dozens of unique operations in order",
    "to keep both the core complexity and programming complexity to a minimum.\n",
    "A full manual is included with this emulator.\n\n",
    "There are two internal interrupt signals and two external interrupt signals as\n",
    "standard, but as an example this emulator includes support for an external\n",
    "4-bit interrupt controller attached to INT2 and I/O5, which allows greater\n",
    "expansion of the system bus.\n\n",
    "Up to 64KB of address space is available to the CPU, as well as a 4-bit\n",
    "external I/O bus useful for small transfers to other peripherals. A stack\n",
    "structure is provided, 512 bytes in size starting at $0100 in memory, as\n",
    "well as internal subroutine registers for limited memory applications.\n",
};

// The title carries one line end, so the text starts on the line right below it.
void drawProcessorPage(Console& console, const Settings&) {
    printPageTitle(console, "Information about the CPU:\n");
    writeLines(console, kProcessorText);
}

// Each address appears in hex and, in brackets, in decimal.
constexpr std::string_view kVectorText[] = {
    "The reset vector is loaded from $FFFF [65535]\n",
    "Addresses $FFFE [65534] and $FFFD [65533] are reserved for future expansion\n",
    "External Interrupt 2's vector is stored at $FFFC [65532]\n",
    "External Interrupt 1's vector is stored at $FFFB [65531]\n",
    "The software interrupt vector is stored at $FFFA [65530]\n",
    "In hardware, the software interrupt vector is shared with the NMI.\n",
    "A processor wait state also exists to alleviate bus timing issues.\n\n",
};

// The tab moves each width to a tab stop after the padded channel name.
constexpr std::string_view kChannelText[] = {
    "Terminal I/O port is    I/O channel 0\t8-bit, 256 bytes FIFO\n",
    "Interrupt controller is I/O channel 1\t4-bit\n",
    "Buzzer timer is         I/O channel 6\t16-bit\n",
    "Interrupt timer is      I/O channel 7\t16-bit\n",
};

void drawMemoryMapPage(Console& console, const Settings& settings) {
    printPageTitle(console, "Information about the memory mapped registers:\n\n");
    writeLines(console, kVectorText);
    // Whole kilobytes by integer division, rounded down: 65536 gives "~64KB", 40000 gives "~39KB".
    writeText(console,
              "Estimated available RAM to programs: " + std::to_string(settings.memorySize) +
                  " Bytes [~" + std::to_string(settings.memorySize / 1024) + "KB]\n\n");
    writeLines(console, kChannelText);
}

void drawTerminalPage(Console& console, const Settings& settings) {
    printPageTitle(console, "Information about the terminal:\n\n");
    writeText(console, "The built-in serial terminal supports a few special operations.\n");
    writeText(console, "All special control codes are listed in the table below:\n");
    // Each description is shown in the effect its code names.
    writeText(console, " $FA [250]\tSBG\t\t");
    // This sample takes the configured foreground color as one of its colors, so it changes with
    // the settings.
    setAttribute(console, attribute(Color::LightGreen, settings.foregroundColor));
    writeText(console, "Set background color\n");
    restoreColor(console);
    writeText(console, " $FB [251]\tSFG\t\t");
    writeInColor(console, Color::LightGreen, "Set foreground color\n");
    writeText(console, " $FC [252]\tTCM\t\t");
    writeInColor(console, Color::White, "Toggle color mode\n");
    writeText(console, " $FD [253]\tTIC\t\t");
    // Built only from the two configured colors, so this sample follows the settings as well.
    setAttribute(console, attribute(settings.foregroundColor, settings.backgroundColor));
    writeText(console, "Toggle inverse colors\n");
    restoreColor(console);
    writeText(console, " $FE [254]\tRES\t\tReset terminal to defaults\n");
    writeText(console, " $FF [255]\tCLS\t\tClear the screen\n\n");
    writeText(console, "When writing to the terminal, the upper 8 bits are ignored.\n");
    writeText(console, "When receiving from the terminal, the upper 8 bits are always 0.\n");
}

// Ignores the settings; the closing sentence wraps a banner between plain text as the identity
// page does.
void drawFinalWordPage(Console& console, const Settings&) {
    printPageTitle(console, "A final word:\n\n");
    writeText(console, "A custom made assembler and several example programs are available.\n\n");
    writeText(console,
              "Hardware implementations are in the works, as well as several peripherals and\n\n");
    writeText(console, "even a custom BIOS which will be available soon.\n\n");
    writeText(console,
              "If you have interest in this architecture, please feel free to get in touch\n\n");
    writeText(console, "and find out what ");
    writeInColor(console, Color::LightAqua, "YOU");
    writeText(console, " can do with the ");
    printBanner(console, Banner::Mark);
    writeText(console, " Vireo microprocessor today!\n");
}

using DrawPage = void (*)(Console&, const Settings&);

// Indexed by page number minus one, so this order is the order shown. kAboutPageCount sizes the
// array, and any entry left out would be a null pointer that showAboutPages calls.
constexpr DrawPage kPages[kAboutPageCount] = {
    drawIdentityPage, drawHotKeyPage, drawProcessorPage, drawMemoryMapPage,
    drawTerminalPage, drawLegalPage,  drawFinalWordPage,
};

// Page numbers start at 1: drawLegalPage is the sixth entry of kPages, so this must move with it.
constexpr int kLegalPage = 6;

// Every page, and the legal continuation, starts from a cleared screen with the title banner.
void startPage(Console& console) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
}

// The counter reads the page out of kAboutPageCount; the continuation reuses its parent's number.
KeyEvent endPage(Console& console, int page) {
    printPageCounter(console, page, kAboutPageCount);
    return waitForKey(console);
}

}  // namespace

void showAboutPages(Console& console, const Settings& settings) {
    // Counts from 1 because the number goes straight to the page counter.
    for (int page = 1; page <= kAboutPageCount; ++page) {
        startPage(console);
        kPages[page - 1](console, settings);
        const KeyEvent key = endPage(console, page);
        // Closed input ends the sequence at once instead of waiting for keys that can no longer
        // come.
        if (key.inputClosed) return;
        // Only the character 'l' opens the continuation; any other key moves on to the next page.
        if (page == kLegalPage && key.asciiChar == 'l') {
            startPage(console);
            drawLegalContinuation(console);
            // The key that leaves the continuation moves on to the next page the same way.
            if (endPage(console, page).inputClosed) return;
        }
    }
}

}  // namespace vireo
