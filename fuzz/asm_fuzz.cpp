// Feeds arbitrary bytes to the assembler as a source file. It must never crash or hang;
// every error carries a place; a program without errors gives ROM text that the ROM
// reader takes back word for word, and a listing with a line for every source line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "filetools/rom_loader.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::size_t countLines(const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept between inputs (a fresh 256 KiB bus per input slows the fuzzer down); each run
    // leaves it blank again.
    static const std::unique_ptr<vireo::MemoryBus> bus = std::make_unique<vireo::MemoryBus>();
    const std::string source(reinterpret_cast<const char*>(data), size);
    const vireo::AssembledProgram program = vireo::assemble(source);

    check(program.errors.size() <= static_cast<std::size_t>(vireo::kMaxErrors));
    for (const vireo::AsmError& error : program.errors) {
        check(error.line >= 1 && error.column >= 1 && !error.message.empty());
    }
    if (!program.errors.empty()) return 0;

    const std::string rom = vireo::formatRomText(program);
    std::istringstream in(rom);
    const vireo::RomLoadResult result = vireo::loadRomStream(*bus, in);
    check(result.loaded() && !result.corrupt.has_value());
    std::size_t defined = 0;
    for (const vireo::ParsedLine* line : vireo::linesByAddress(program)) {
        check(line->words.size() == static_cast<std::size_t>(line->size));
        auto a = static_cast<std::size_t>(line->address);
        for (vireo::Word word : line->words) {
            check(bus->present[a] && bus->memory[a] == word);
            bus->memory[a] = 0;
            bus->present[a] = false;
            bus->writeProtect[a] = false;
            ++defined;
            ++a;
        }
    }
    // Nothing else was loaded (memchr rather than a loop: the harness's own loops are
    // instrumented and slow).
    check(std::memchr(bus->present.data(), 1, bus->present.size()) == nullptr);
    check(countLines(rom) == defined);
    const std::string listing = vireo::formatListing(program, source);
    check(countLines(listing) >= vireo::splitSourceLines(source).size());
    return 0;
}
