// The terminal view's redraws counted as the terminal changes and drawn only when someone
// looks must leave the console exactly as drawing each of them at once does, whatever bytes
// arrive, whatever is forced, and whenever the look comes.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "terminal_view_bench.h"

namespace vireo {
namespace {

// The terminal view drawn at once, written out from its rules: every 33rd redraw (here
// every 6th) and the first after a full-redraw request clear the console and rewrite every
// row, a forced one rewrites every row, any other the rows changed since the last.
void drawAtOnce(TerminalDrawing& drawing, const TerminalDevice& terminal, Console& console,
                bool forced) {
    if (!drawing.needsRedraw && !forced) return;
    if (drawing.redrawCounter >= drawing.fullRedrawThreshold) {
        clearScreen(console);
        drawing.redrawCounter = 0;
        markAllRowsDirty(drawing);
    } else {
        ++drawing.redrawCounter;
        if (forced) markAllRowsDirty(drawing);
    }
    setColor(console, Color::LightGreen);
    for (int row = 0; row < kTerminalRows; ++row) {
        if (!(drawing.dirtyRows >> row & 1)) continue;
        moveCursor(console, 0, row);
        drawRows(terminal, console, row, row + 1);
    }
    drawing.dirtyRows = 0;
    restoreColor(console);
    moveCursor(console, 0, 21);
}

TEST(TerminalCountedRedraws, DrawingAtALookEqualsDrawingEveryRedrawAtOnce) {
    std::mt19937 random(2025);
    const std::uint8_t interesting[] = {7, 8, 9, 10, 11, 12, 13, 127, 0xFE, 0xFF, ' ', 5, 200};
    auto counted = std::make_unique<TerminalViewBench>();
    auto eager = std::make_unique<TerminalViewBench>();
    for (TerminalViewBench* bench : {counted.get(), eager.get()}) {
        bench->settings.tabWidth = 13;
        bench->drawing.fullRedrawThreshold = 5;  // full redraws come often
    }
    int looks = 0;
    for (int change = 0; change < 20000; ++change) {
        const auto bytes = random() % 3;
        for (unsigned i = 0; i < bytes; ++i) {
            const std::uint8_t byte = random() % 4 == 0
                                          ? interesting[random() % std::size(interesting)]
                                          : static_cast<std::uint8_t>('A' + random() % 26);
            counted->put(byte);
            eager->put(byte);
        }
        if (random() % 50 == 0) {  // a full redraw was asked for (the pause box, F4)
            requestFullRedraw(counted->drawing);
            requestFullRedraw(eager->drawing);
        }
        // A redraw when the terminal changed or one is forced, as the run loop notes it.
        const bool forced = random() % 40 == 0;
        counted->drawing.forceRedraw = forced;
        if (redrawRequested(counted->drawing)) countTerminalRedraw(counted->drawing);
        drawAtOnce(eager->drawing, eager->terminal, eager->console, forced);
        clearRedrawRequest(counted->drawing);
        eager->drawing.needsRedraw = false;
        if (random() % 12 != 0) continue;
        counted->draw(false);  // draws what waits
        ++looks;
        const ConsoleScreen& a = counted->console.screen;
        const ConsoleScreen& b = eager->console.screen;
        for (int row = 0; row < kConsoleRows; ++row)
            ASSERT_EQ(consoleRowText(a, row), consoleRowText(b, row)) << change << " " << row;
        ASSERT_TRUE(a.cells == b.cells) << "attributes at change " << change;
        ASSERT_EQ(a.cursorX, b.cursorX);
        ASSERT_EQ(a.cursorY, b.cursorY);
        ASSERT_EQ(a.attribute, b.attribute);
        // Something else writes over the console between looks, as a stop report does.
        if (random() % 8 == 0) {
            for (TerminalViewBench* bench : {counted.get(), eager.get()}) {
                writeAt(bench->console, 0, 24, "Waiting for user...");
                markAllRowsDirty(bench->drawing);
            }
        }
    }
    EXPECT_GT(looks, 1000);
}

TEST(TerminalCountedRedraws, DroppedRedrawsDrawNothing) {
    TerminalViewBench bench;
    bench.putText("hello");
    countTerminalRedraw(bench.drawing);
    bench.drawing.needsRedraw = false;
    clearScreen(bench.console);  // a view change clears the console over them
    dropCountedRedraws(bench.drawing);
    bench.draw(false);
    EXPECT_EQ(consoleRowText(bench.console.screen, 0), std::string(80, ' '));
}

}  // namespace
}  // namespace vireo
