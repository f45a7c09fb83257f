// Symbol files: what a file holds -> the names it gives, or the problem that sets it aside;
// the lookups the debugger makes; which files are read at all.
#include "filetools/symbol_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

// The table as "$hhhh name" texts joined with blanks: short to write in a table.
std::string entriesText(const SymbolTable& table) {
    // Each address is written as "$" and four lower-case hex digits, so the tests compare the
    // table's order and content as one plain string.
    std::string text;
    for (const SymbolEntry& entry : table.entries) {
        char address[8];
        std::snprintf(address, sizeof address, "$%04x", static_cast<unsigned>(entry.address));
        if (!text.empty()) text += ' ';
        text += std::string(address) + " " + entry.name;
    }
    return text;
}

// A case is expected to load when problem is empty. In that case, entries lists the table in the
// form that entriesText gives.
struct FileCase {
    const char* name;
    std::string text;
    const char* entries;  // when it is read
    const char* problem;  // when it is not
};

// These cases show that entries are sorted by address and then by name in byte order, so "Beta"
// comes before "alpha". A repeated name at the same address is kept once, but the same name at two
// addresses is an error. Problem lines count from 1, and a long name is cut to 24 characters
// followed by "...".
TEST(SymbolFile, FilesGiveTheirNamesOrTheLineThatIsWrong) {
    const FileCase cases[] = {
        {"as vireo-asm writes it", "$0400 start\r\n$0402 next\r\n$2000 SCREEN\r\n",
         "$0400 start $0402 next $2000 SCREEN", ""},
        {"empty", "", "", ""},
        {"LF line ends", "$0001 a\n$0002 b\n", "$0001 a $0002 b", ""},
        {"CR line ends", "$0001 a\r$0002 b\r", "$0001 a $0002 b", ""},
        {"mixed line ends, no end on the last line", "$0001 a\r\n$0002 b\r$0003 c\n$0004 d",
         "$0001 a $0002 b $0003 c $0004 d", ""},
        {"unsorted lines are sorted by address, then name",
         "$0400 zeta\n$0010 early\n$0400 alpha\n$0400 Beta\n",
         "$0010 early $0400 Beta $0400 alpha $0400 zeta", ""},
        {"blank lines and blanks around are skipped", "\n  $0001\tone  \n\t\n$2 two\n",
         "$0001 one $0002 two", ""},
        {"upper-case and short hex", "$ABCD big\n$f small\n", "$000f small $abcd big", ""},
        {"a name given twice at one address is taken once", "$0001 a\n$0001 a\n", "$0001 a", ""},
        {"names differ by case", "$0001 loop\n$0002 Loop\n", "$0001 loop $0002 Loop", ""},
        {"no dollar", "0400 start\n", "", "line 1: not \"$hhhh NAME\""},
        {"a ROM line", "$0001 a\nM0400=0001\n", "", "line 2: not \"$hhhh NAME\""},
        {"five digits", "$10000 end\n", "", "line 1: the address is not 1 to 4 hexadecimal digits"},
        {"no digits", "$ start\n", "", "line 1: the address is not 1 to 4 hexadecimal digits"},
        {"a bad digit", "$04g0 start\n", "",
         "line 1: the address is not 1 to 4 hexadecimal digits"},
        {"no name", "$0001 a\r\n\r\n$0400\r\n", "", "line 3: no name after the address"},
        {"two names", "$0400 start here\n", "", "line 1: 'start here' is not a name"},
        {"a name starting with a digit", "$0400 1st\n", "", "line 1: '1st' is not a name"},
        {"a control byte", "$0400 st\x01rt\n", "", "line 1: 'st\x01rt' is not a name"},
        {"a long name is cut in the problem", "$0400 " + std::string(30, 'x') + "!\n", "",
         "line 1: 'xxxxxxxxxxxxxxxxxxxxxxxx...' is not a name"},
        {"one name at two addresses", "$0001 a\n$0002 b\n$0003 a\n", "",
         "line 3: 'a' is already at $0001"},
        {"an overlong line", "$0001 a\n$0002 " + std::string(kLongestSymbolLine, 'n') + "\n", "",
         "line 2: longer than 4200 characters"},
    };
    for (const FileCase& c : cases) {
        TempDir dir;
        // The path is kept in the result whether or not the file could be used.
        const ProgramSymbols symbols = readSymbolFile(dir.write("P.sym", c.text));
        const bool readable = std::string(c.problem).empty();
        EXPECT_EQ(symbols.state, readable ? SymbolsState::Loaded : SymbolsState::Unusable)
            << c.name;
        // A problem throws away the whole table, including the good lines before it. The "a ROM
        // line" case therefore expects no entries even though "$0001 a" came first.
        EXPECT_EQ(entriesText(symbols.table), c.entries) << c.name;
        EXPECT_EQ(symbols.problem, c.problem) << c.name;
        EXPECT_EQ(symbols.path, dir.file("P.sym"));
    }
}

TEST(SymbolFile, LookupsByNameAndByAddress) {
    SymbolTable table;
    std::string problem;
    ASSERT_TRUE(parseSymbolText(
        "$0010 start\n$0010 Start\n$0010 begin\n$0020 loop\n$2000 SCREEN\n$ffff last\n", table,
        problem))
        << problem;

    struct NameCase {
        const char* name;
        bool found;
        Word address;
    };
    // Name lookup is an exact match that is case-sensitive: "screen" and the prefix "STAR" fail,
    // and so does the empty name.
    const NameCase names[] = {
        {"start", true, 0x0010}, {"Start", true, 0x0010}, {"SCREEN", true, 0x2000},
        {"screen", false, 0},    {"STAR", false, 0},      {"", false, 0},
        {"last", true, 0xFFFF},
    };
    for (const NameCase& c : names) {
        Word address = 0;
        EXPECT_EQ(addressOf(table, c.name, address), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(address, c.address) << c.name;
        }
    }

    struct AddressCase {
        Word address;
        std::vector<std::string> namesThere;
        const char* label;  // labelText
    };
    // namesAt gives every name at an address in table order, and labelText uses the first of them.
    // Between names, labelText adds the decimal distance to the nearest name below. With the
    // default reach, 0x011F is "loop+255", but 0x0120 is 256 past loop and gives nothing. 0xFFFE
    // is far beyond SCREEN and gives nothing, while 0xFFFF has its own name.
    const AddressCase addresses[] = {
        {0x0000, {}, ""},
        {0x000F, {}, ""},
        {0x0010, {"Start", "begin", "start"}, "Start"},
        {0x0011, {}, "Start+1"},
        {0x001F, {}, "Start+15"},
        {0x0020, {"loop"}, "loop"},
        {0x011F, {}, "loop+255"},
        {0x0120, {}, ""},  // further than a routine reaches
        {0x2000, {"SCREEN"}, "SCREEN"},
        {0xFFFE, {}, ""},
        {0xFFFF, {"last"}, "last"},
    };
    for (const AddressCase& c : addresses) {
        std::vector<std::string> found;
        for (const SymbolEntry& entry : namesAt(table, c.address)) found.push_back(entry.name);
        EXPECT_EQ(found, c.namesThere) << c.address;
        EXPECT_EQ(labelText(table, c.address), c.label) << c.address;
    }
    // nearestLabel gives the entry and the distance: 0x0025 is 5 past loop. 0x0005 lies below the
    // first name, so no entry is found.
    const NearestName nearest = nearestLabel(table, 0x0025);
    ASSERT_NE(nearest.entry, nullptr);
    EXPECT_EQ(nearest.entry->name, "loop");
    EXPECT_EQ(nearest.offset, 5);
    EXPECT_EQ(nearestLabel(table, 0x0005).entry, nullptr);
    // A name too far below is no help.
    EXPECT_EQ(labelText(table, 0x0030, 15), "");
    EXPECT_EQ(labelText(table, 0x002F, 15), "loop+15");
    EXPECT_EQ(labelText(SymbolTable{}, 0x1234), "");
}

TEST(SymbolFile, BesideTheRomFile) {
    // Only the last extension is replaced by ".sym", in any letter case, or ".sym" is added when
    // there is none. A dot in a folder name, as in "roms.d/game", is not taken as an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"GAME.ROM", "GAME.sym"},       {"dir/game.rom", "dir/game.sym"},   {"game", "game.sym"},
        {"my.game.ROM", "my.game.sym"}, {"roms.d/game", "roms.d/game.sym"},
    };
    for (const auto& [rom, symbols] : cases) EXPECT_EQ(symbolPathFor(rom), symbols) << rom;
}

TEST(SymbolFile, OnlyRegularFilesAreRead) {
    TempDir dir;
    // A missing file is a state of its own, not an error. The computed .sym path is still
    // reported, and problem stays empty.
    ProgramSymbols symbols = readSymbolsFor(dir.file("none.ROM"));
    EXPECT_EQ(symbols.state, SymbolsState::Missing);
    EXPECT_EQ(symbols.path, dir.file("none.sym"));
    EXPECT_EQ(symbols.problem, "");

    fs::create_directory(dir.path / "folder.sym");
    symbols = readSymbolsFor(dir.file("folder.ROM"));
    EXPECT_EQ(symbols.state, SymbolsState::Unusable);
    EXPECT_EQ(symbols.problem, "it is a directory, not a regular file");

    // A FIFO without a writer: refused at once, never waited for.
    ASSERT_EQ(::mkfifo(dir.file("pipe.sym").c_str(), 0600), 0);
    symbols = readSymbolFile(dir.file("pipe.sym"));
    EXPECT_EQ(symbols.state, SymbolsState::Unusable);
    EXPECT_EQ(symbols.problem, "it is a FIFO (named pipe), not a regular file");

    symbols = readSymbolFile("/dev/zero");
    EXPECT_EQ(symbols.state, SymbolsState::Unusable);
    EXPECT_EQ(symbols.problem, "it is a character device, not a regular file");

    // One byte over kMaxSymbolFileBytes is enough to refuse the file, even though it holds only
    // empty lines.
    const std::string huge = dir.write("huge.sym", std::string(kMaxSymbolFileBytes + 1, '\n'));
    symbols = readSymbolFile(huge);
    EXPECT_EQ(symbols.state, SymbolsState::Unusable);
    EXPECT_EQ(symbols.problem, "it is larger than 16 MiB");
    EXPECT_TRUE(symbols.table.entries.empty());
}

TEST(SymbolFile, StatusLines) {
    TempDir dir;
    dir.write("one.sym", "$0001 a\n");
    dir.write("two.sym", "$0001 a\n$0002 b\n");
    dir.write("bad.sym", "$0001 a\nb\n");
    // A default ProgramSymbols stands for the case where no ROM file was loaded. The count uses
    // "name" for exactly 1, and the text of a problem follows the file's path.
    const std::pair<ProgramSymbols, std::string> cases[] = {
        {ProgramSymbols{}, "No names: no ROM file was loaded"},
        {readSymbolsFor(dir.file("one.ROM")), "1 name from " + dir.file("one.sym")},
        {readSymbolsFor(dir.file("two.ROM")), "2 names from " + dir.file("two.sym")},
        {readSymbolsFor(dir.file("gone.ROM")), "No names: " + dir.file("gone.sym") + " is missing"},
        {readSymbolsFor(dir.file("bad.ROM")),
         "No names: " + dir.file("bad.sym") + ": line 2: not \"$hhhh NAME\""},
    };
    for (const auto& [symbols, text] : cases) EXPECT_EQ(symbolsStatusText(symbols), text);
}

}  // namespace
}  // namespace vireo
