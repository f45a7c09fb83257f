// Every ROM load takes the names of the symbol file beside the ROM file into the debugger's
// state, without a word on any screen; a load that reads no file leaves the names as they
// were, and a missing or malformed symbol file is kept as the reason for no names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/headless_run.h"
#include "support/scripted_emulator.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

using test::ScriptedEmulator;

// A program that halts at once.
constexpr const char* kHaltRom = "M0000=00ff\r\n";
constexpr const char* kHaltSymbols = "$0000 start\r\n$0001 after\r\n";

Word addressOrZero(const ProgramSymbols& symbols, const char* name) {
    Word address = 0;
    return addressOf(symbols.table, name, address) ? address : Word{0xDEAD};
}

// Every screen a key wait showed, and the last one.
std::vector<ConsoleScreen> screensOf(ScriptedEmulator& h) {
    std::vector<ConsoleScreen> screens = h.input.screensAtKeyWaits;
    screens.push_back(h.e().console.screen);
    return screens;
}

bool sameScreens(const std::vector<ConsoleScreen>& a, const std::vector<ConsoleScreen>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].cells != b[i].cells || a[i].cursorX != b[i].cursorX ||
            a[i].cursorY != b[i].cursorY || a[i].attribute != b[i].attribute) {
            return false;
        }
    }
    return true;
}

// Loads through the main menu's ROM loader: for each name, "c", the name, Enter and a key
// after the loader's message.
void loadThroughMenu(ScriptedEmulator& h, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        h.type("c" + name);
        h.press(VkEnter);
        h.type(" ");
    }
    h.input.recordScreens = true;
    runMainLoop(h.e());
}

TEST(ProgramSymbols, TheMenuLoaderTakesTheNamesAndShowsNothingOfThem) {
    TempDir with;
    TempDir without;
    for (const TempDir* dir : {&with, &without}) dir->write("PROG.ROM", kHaltRom);
    with.write("PROG.sym", kHaltSymbols);
    std::vector<ConsoleScreen> screens[2];
    for (int i = 0; i < 2; ++i) {
        const ScopedWorkingDirectory inside(i == 0 ? with.path : without.path);
        ScriptedEmulator h;
        loadThroughMenu(h, {"PROG"});
        const ProgramSymbols& symbols = h.e().debugger.symbols;
        EXPECT_EQ(symbols.path, "PROG.sym");
        if (i == 0) {
            EXPECT_EQ(symbols.state, SymbolsState::Loaded);
            EXPECT_EQ(addressOrZero(symbols, "after"), 0x0001);
        } else {
            EXPECT_EQ(symbols.state, SymbolsState::Missing);
        }
        screens[i] = screensOf(h);
    }
    EXPECT_TRUE(sameScreens(screens[0], screens[1]));
}

TEST(ProgramSymbols, EachLoadReplacesTheNamesAFailedOneKeepsThem) {
    TempDir dir;
    const ScopedWorkingDirectory inside(dir.path);
    for (const char* name : {"GOOD.ROM", "BAD.ROM", "BARE.ROM"}) dir.write(name, kHaltRom);
    dir.write("GOOD.sym", kHaltSymbols);
    dir.write("BAD.sym", "$0000 start\r\nstart\r\n");
    dir.write("NOROM.sym", kHaltSymbols);  // no ROM file: the load fails, nothing is read
    struct LoadCase {
        std::vector<std::string> names;
        SymbolsState state;
        const char* path;
        const char* problem;
    };
    const LoadCase cases[] = {
        {{"GOOD"}, SymbolsState::Loaded, "GOOD.sym", ""},
        {{"BAD"}, SymbolsState::Unusable, "BAD.sym", "line 2: not \"$hhhh NAME\""},
        {{"GOOD", "BAD"}, SymbolsState::Unusable, "BAD.sym", "line 2: not \"$hhhh NAME\""},
        {{"BAD", "GOOD"}, SymbolsState::Loaded, "GOOD.sym", ""},
        {{"GOOD", "BARE"}, SymbolsState::Missing, "BARE.sym", ""},
        {{"GOOD", "NOROM"}, SymbolsState::Loaded, "GOOD.sym", ""},
        {{"GOOD", ""}, SymbolsState::Loaded, "GOOD.sym", ""},  // cancelled
        {{"NOROM"}, SymbolsState::NoFile, "", ""},
    };
    for (const LoadCase& c : cases) {
        ScriptedEmulator h;
        loadThroughMenu(h, c.names);
        const ProgramSymbols& symbols = h.e().debugger.symbols;
        const std::string loads = ::testing::PrintToString(c.names);
        EXPECT_EQ(symbols.state, c.state) << loads;
        EXPECT_EQ(symbols.path, c.path) << loads;
        EXPECT_EQ(symbols.problem, c.problem) << loads;
        EXPECT_EQ(symbols.table.entries.empty(), c.state != SymbolsState::Loaded) << loads;
    }
}

TEST(ProgramSymbols, TheCommandLineLoadTakesTheNamesAndShowsNothingOfThem) {
    TempDir with;
    TempDir without;
    // A corrupt line ends the load with a report; the program before it runs, and its
    // names come with it.
    const std::string rom = std::string(kHaltRom) + "garbage\r\n";
    for (const TempDir* dir : {&with, &without}) dir->write("PROG.ROM", rom);
    with.write("PROG.sym", kHaltSymbols);
    std::vector<ConsoleScreen> screens[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = (i == 0 ? with : without).file("PROG.ROM");
        ScriptedEmulator h({path});
        h.input.recordScreens = true;
        h.type(" ");  // after the corrupt-line report
        runMainLoop(h.e());
        EXPECT_TRUE(h.e().machine.cpu.halted) << "the program ran";
        const ProgramSymbols& symbols = h.e().debugger.symbols;
        EXPECT_EQ(symbols.path, (i == 0 ? with : without).file("PROG.sym"));
        EXPECT_EQ(symbols.state, i == 0 ? SymbolsState::Loaded : SymbolsState::Missing);
        screens[i] = screensOf(h);
    }
    EXPECT_TRUE(sameScreens(screens[0], screens[1]));

    // A file that is not there is reported; nothing was read, so there are no names.
    ScriptedEmulator missing({without.file("NONE.ROM")});
    runMainLoop(missing.e());
    EXPECT_EQ(missing.e().debugger.symbols.state, SymbolsState::NoFile);
}

TEST(ProgramSymbols, TheHeadlessLoadTakesTheNamesAndSaysNothingOfThem) {
    TempDir dir;
    dir.write("GOOD.ROM", kHaltRom);
    dir.write("GOOD.sym", kHaltSymbols);
    dir.write("BAD.ROM", kHaltRom);
    dir.write("BAD.sym", "$zz start\r\n");
    struct HeadlessLoadCase {
        const char* rom;
        SymbolsState state;
        const char* problem;
    };
    const HeadlessLoadCase cases[] = {
        {"GOOD.ROM", SymbolsState::Loaded, ""},
        {"BAD.ROM", SymbolsState::Unusable, "line 1: the address is not 1 to 4 hexadecimal digits"},
    };
    for (const HeadlessLoadCase& c : cases) {
        const int errors =
            ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        auto emulator = std::make_unique<Emulator>();
        EXPECT_TRUE(loadHeadlessProgram(*emulator, dir.file(c.rom), {0, 1, errors})) << c.rom;
        ::close(errors);
        EXPECT_EQ(dir.read("errors"), "") << c.rom;
        EXPECT_EQ(emulator->debugger.symbols.state, c.state) << c.rom;
        EXPECT_EQ(emulator->debugger.symbols.problem, c.problem) << c.rom;
    }
}

}  // namespace
}  // namespace vireo
