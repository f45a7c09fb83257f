#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "filetools/filetools.h"
#include "filetools_test_support.h"

namespace vireo {
namespace {

std::filesystem::path examplesDirectory() {
    if (const char* source = std::getenv("VIREO_SOURCE_DIR")) {
        return std::filesystem::path(source) / "examples";
    }
    return std::filesystem::path(VIREO_SOURCE_PATH) / "examples";
}

// The zero-ended text stored from `address` on.
std::string textAt(const MemoryBus& bus, Word address) {
    std::string text;
    while (bus.memory[address] != 0 && text.size() < 200) {
        text += static_cast<char>(bus.memory[address]);
        ++address;
    }
    return text;
}

struct Word2 {
    Word address, value;
};

void expectWords(const MemoryBus& bus, std::initializer_list<Word2> words) {
    for (const Word2& w : words) {
        EXPECT_EQ(bus.memory[w.address], w.value) << "at " << w.address;
        EXPECT_TRUE(bus.present[w.address]) << "at " << w.address;
    }
}

TEST(Examples, HelloPrintsAGreetingAndHalts) {
    LoaderBench bench;
    const RomLoadResult result =
        loadRomFile(bench.bus(), (examplesDirectory() / "hello.ROM").string());
    ASSERT_TRUE(result.loaded());
    EXPECT_FALSE(result.corrupt.has_value());
    const MemoryBus& bus = bench.bus();
    // clang-format off
    expectWords(bus, {
                         {0xFFFF, 0x0400},                    // start address
                         {0x0400, 0x003A},                    // SID
                         {0x0401, 0x0007}, {0x0402, 0x0000},  // LDXN 0
                         {0x0403, 0x007C}, {0x0404, 0x0420},  // LDAAX text
                         {0x0405, 0x0091}, {0x0406, 0x040C},  // BZS done
                         {0x0407, 0x0094}, {0x0408, 0x0000},  // SNDA channel 0
                         {0x0409, 0x0031},                    // INX
                         {0x040A, 0x003B}, {0x040B, 0x0403},  // JMP loop
                         {0x040C, 0x00C3}, {0x040D, 0x000D},  // SNDN CR
                         {0x040E, 0x00FF},                    // HLT
                     });
    // clang-format on
    EXPECT_EQ(textAt(bus, 0x0420), "Hello from the Vireo!");
}

TEST(Examples, EchoSendsTypedKeysBackFromItsInterruptHandler) {
    LoaderBench bench;
    const RomLoadResult result =
        loadRomFile(bench.bus(), (examplesDirectory() / "echo.ROM").string());
    ASSERT_TRUE(result.loaded());
    EXPECT_FALSE(result.corrupt.has_value());
    const MemoryBus& bus = bench.bus();
    // clang-format off
    expectWords(bus, {
                         {0xFFFF, 0x0400},                    // start address
                         {0xFFFC, 0x0411},                    // interrupt 2 vector
                         {0x0400, 0x003A},                    // SID
                         {0x0403, 0x007C}, {0x0404, 0x0420},  // LDAAX prompt
                         {0x0407, 0x0094}, {0x0408, 0x0000},  // SNDA channel 0
                         {0x040C, 0x00C3}, {0x040D, 0x000D},  // SNDN CR
                         {0x040E, 0x0039},                    // CID
                         {0x040F, 0x003B}, {0x0410, 0x040F},  // JMP to itself
                         {0x0411, 0x0098}, {0x0412, 0x0000},  // RCVA channel 0
                         {0x0413, 0x0094}, {0x0414, 0x0000},  // SNDA channel 0
                         {0x0415, 0x005E},                    // RTI
                     });
    // clang-format on
    EXPECT_EQ(textAt(bus, 0x0420), "Echo: type something");
}

}  // namespace
}  // namespace vireo
