#include "frontend/views.h"

#include <algorithm>
#include <string_view>

#include "disasm/register_panel.h"
#include "frontend/terminal_draw.h"
#include "frontend/views_draw.h"

namespace vireo {

namespace {

constexpr int kSplitWindowTop = 10;
constexpr int kSplitWindowRows = 11;

constexpr std::string_view kConsoleRule =
    "================================================================================";
constexpr std::string_view kBlankConsoleRow =
    "                                                                                ";
static_assert(kConsoleRule.size() == kConsoleColumns && kBlankConsoleRow.size() == kConsoleColumns);

// The compact register panel over a rule, and under it a window of 11 terminal rows from
// `splitOffset`, drawn only when the terminal changed or a redraw was forced. Rows of the
// window past the terminal's last row are blanked, so they never show a row twice.
void drawSplitView(Emulator& emulator) {
    Console& console = emulator.console;
    RunState& run = emulator.run;
    restoreColor(console);
    moveCursor(console, 0, 0);
    printCompactRegisterPanel(console, emulator.machine);
    restoreColor(console);
    moveCursor(console, 0, kSplitWindowTop - 1);
    writeGlyphs(console, kConsoleRule);
    moveCursor(console, 0, kSplitWindowTop - 1);
    writeLine(console);
    if (run.splitTerminalChanged || redrawRequested(run.terminalDrawing)) {
        setColor(console, Color::LightGreen);
        drawRows(emulator.terminal, console, run.splitOffset, run.splitOffset + kSplitWindowRows);
        const int shown = std::clamp(kTerminalRows - run.splitOffset, 0, kSplitWindowRows);
        for (int row = shown; row < kSplitWindowRows; ++row) writeGlyphs(console, kBlankConsoleRow);
        restoreColor(console);
    }
    run.splitTerminalChanged = false;
    moveCursor(console, 0, kViewCursorRow);
}

}  // namespace

void drawView(Emulator& emulator) {
    Console& console = emulator.console;
    RunState& run = emulator.run;
    settleMachineState(emulator.machine);  // the views read derived values after it
    switch (run.currentView) {
        case ViewKind::TerminalView:
            drawTerminalView(run.terminalDrawing, emulator.terminal, console);
            break;
        case ViewKind::RegisterView: drawRegisterView(console, emulator.machine); break;
        case ViewKind::PeripheralView:
            drawMessagePage(console, "No peripherals connected\n");
            break;
        case ViewKind::MemoryView:
            drawMemoryView(console, emulator.machine.bus, run.memoryWindowBase);
            break;
        case ViewKind::SplitView: drawSplitView(emulator); break;
        case ViewKind::GraphicsView:
            drawMessagePage(console, "Graphics page not configured\n");
            break;
        case ViewKind::DisassemblyLogView: drawLogViewLines(emulator); break;
    }
    clearRedrawRequest(run.terminalDrawing);
}

void noteTerminalChange(Emulator& emulator) {
    RunState& run = emulator.run;
    if (run.currentView == ViewKind::TerminalView) {
        countTerminalRedraw(run.terminalDrawing);
    } else {
        run.splitTerminalChanged = true;
    }
    clearRedrawRequest(run.terminalDrawing);
}

void drawCountedTerminalRedraws(Emulator& emulator) {
    TerminalDrawing& drawing = emulator.run.terminalDrawing;
    if (drawing.redrawsWaiting) drawCountedRedraws(drawing, emulator.terminal, emulator.console);
}

void keepLogViewLine(Emulator& emulator) {
    LogViewLines& lines = emulator.run.logViewLines;
    lines.records[static_cast<std::size_t>(lines.next)] =
        makeTraceRecord(emulator.machine, emulator.settings, emulator.run.traceText);
    lines.next = (lines.next + 1) % LogViewLines::kCapacity;
    lines.count = std::min(lines.count + 1, LogViewLines::kCapacity);
}

void markViewOverwritten(Emulator& emulator) {
    markAllRowsDirty(emulator.run.terminalDrawing);
    emulator.run.splitTerminalChanged = true;
}

void giveScreenBackToView(Emulator& emulator) {
    TerminalDrawing& drawing = emulator.run.terminalDrawing;
    clearScreen(emulator.console);
    dropCountedRedraws(drawing);
    markViewOverwritten(emulator);
    requestFullRedraw(drawing);
}

// Row 24 is blank under every view: the terminal, memory, split and one-line views never
// reach it (a full terminal redraw clears the whole console), the register view clears the
// console whenever it draws, and the disassembly log view scrolls a blank row in under
// each of its lines. The views leave the cursor at (0, 21); the register view, which
// draws at every look, puts it back under its text.
void clearStepPrompt(Emulator& emulator) {
    eraseKeyPrompt(emulator.console);
    moveCursor(emulator.console, 0, kViewCursorRow);
}

void selectView(Emulator& emulator, ViewKind view) {
    RunState& run = emulator.run;
    clearScreen(emulator.console);
    dropCountedRedraws(run.terminalDrawing);
    run.currentView = view;
    run.splitTerminalChanged = false;
    run.logViewLines.count = 0;
    if (view == ViewKind::TerminalView) requestFullRedraw(run.terminalDrawing);
    // The split view's window starts out drawn, not blank until the terminal changes.
    if (view == ViewKind::SplitView) run.terminalDrawing.forceRedraw = true;
}

void pageView(Emulator& emulator, int direction) {
    RunState& run = emulator.run;
    if (run.currentView == ViewKind::MemoryView) {
        run.memoryWindowBase = static_cast<Word>(run.memoryWindowBase + 32 * direction);
    } else if (run.currentView == ViewKind::SplitView) {
        run.splitOffset = std::clamp(run.splitOffset + direction, 0, kTerminalRows);
        run.terminalDrawing.forceRedraw = true;
    }
}

void resetTerminalAndDrawing(Emulator& emulator) {
    recordTerminalChange(emulator.run.terminalDrawing,
                         resetTerminal(emulator.terminal, emulator.machine.input));
}

}  // namespace vireo
