#include <gtest/gtest.h>

#include <random>

#include "terminal_view_bench.h"

namespace vireo {
namespace {

// Whatever bytes arrive between draws, an in-place draw that rewrites only the changed rows
// leaves the console exactly as rewriting all 24 rows would.
TEST(TerminalChangedRows, DrawingChangedRowsEqualsDrawingAllRows) {
    std::mt19937 random(12345);
    // The colour codes change nothing and name no row.
    const std::uint8_t interesting[] = {
        7, 8, 9, 10, 11, 12, 13, 127, 0xFE, 0xFF, 'a', 'b', ' ', 5, 200, 0x1241 & 0xFF, 0xFA, 0xFD};
    TerminalViewBench bench;
    bench.settings.tabWidth = 13;
    bench.settings.tabHeight = 3;
    for (int draw = 0; draw < 3000; ++draw) {
        const int bytes = static_cast<int>(random() % 4);
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t byte = random() % 3 == 0 ? interesting[random() % std::size(interesting)]
                                                  : static_cast<std::uint8_t>('A' + random() % 26);
            bench.put(byte);
        }
        TerminalDrawing reference = bench.drawing;
        Console referenceConsole = bench.console;
        markAllRowsDirty(reference);
        drawTerminalView(reference, bench.terminal, referenceConsole);
        bench.draw(false);
        ASSERT_EQ(bench.console.screen.cells, referenceConsole.screen.cells) << "draw " << draw;
        ASSERT_EQ(bench.console.screen.cursorY, referenceConsole.screen.cursorY);
        bench.drawing.needsRedraw = false;
    }
}

TEST(TerminalChangedRows, ForcedDrawRewritesEveryRow) {
    TerminalViewBench bench;
    bench.draw(false);
    writeText(bench.console, "scribble over row 21");
    bench.draw(true);
    EXPECT_EQ(consoleRowText(bench.console.screen, 21), std::string(80, ' '));
}

}  // namespace
}  // namespace vireo
