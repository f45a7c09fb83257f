// Drives the Dusk Terminal with arbitrary byte streams and settings (tab widths and heights
// over the whole 32-bit range) and checks that the cursor and the cells stay valid.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "frontend/terminal_draw.h"
#include "support/scripted_keys.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::int32_t takeInt32(const std::uint8_t*& data, std::size_t& size) {
    std::uint32_t value = 0;
    const std::size_t n = size < 4 ? size : 4;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return static_cast<std::int32_t>(value);
}

// What a cell may hold: 0 after a reset, or a byte the console shows as a glyph without
// acting on it.
bool validCell(std::uint8_t cell) { return cell == 0 || (cell >= 32 && cell != 127 && cell < 250); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vireo::Settings settings;
    settings.tabWidth = takeInt32(data, size);
    settings.tabHeight = takeInt32(data, size);
    if (size > 0) {
        settings.combinedLfCr = (data[0] & 1) != 0;
        ++data;
        --size;
    }

    auto console = std::make_unique<vireo::Console>();
    vireo::ScriptedKeys input;
    console->settings = &settings;
    console->backend = &input;
    vireo::InputFifo fifo;
    vireo::TerminalDevice terminal;
    vireo::TerminalDrawing drawing;
    drawing.forceRedraw = true;
    vireo::recordTerminalChange(drawing, vireo::resetTerminal(terminal, fifo));

    int bellCodes = 0;
    for (std::size_t i = 0; i < size; ++i) {
        fifo.bytes.push_back(data[i]);
        if (data[i] == vireo::kTerminalBell) ++bellCodes;
        const vireo::Word value = static_cast<vireo::Word>(data[i] | (i & 0xFF) << 8);
        vireo::recordTerminalChange(drawing, vireo::putByte(terminal, fifo, settings, value));
        check(terminal.cursorRow >= 0 && terminal.cursorRow < vireo::kTerminalRows);
        check(terminal.cursorColumn >= 0 && terminal.cursorColumn <= vireo::kTerminalColumns);
        if (data[i] == vireo::kTerminalReset) check(vireo::fifoEmpty(fifo));
        if (i % 64 == 63) {
            vireo::drawTerminalView(drawing, terminal, *console);
            check(console->screen.cursorX == 0 && console->screen.cursorY == 21);
        }
    }
    check(terminal.bells == bellCodes);  // each counted, none sounded by the device
    for (const vireo::TerminalRow& row : terminal.cells) {
        for (std::uint8_t cell : row) check(validCell(cell));
    }
    vireo::drawTerminalView(drawing, terminal, *console);
    return 0;
}
