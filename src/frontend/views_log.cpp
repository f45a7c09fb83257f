// The disassembly log view: a header rewritten at the top and the trace scrolling under it.
#include <string>

#include "frontend/views_draw.h"

namespace vireo {

void renderViewTraceLine(Console& console, const TraceRecord& record) {
    std::string line;
    appendViewTraceLine(line, record);
    writeText(console, line);
}

// Each line is drawn as one complete draw of the view: the header at rows 1 and 2, the line
// from row 22, then two line feeds, which scroll the console by at least one row.
void drawLogViewLines(Emulator& emulator) {
    Console& console = emulator.console;
    LogViewLines& lines = emulator.run.logViewLines;
    const int first = lines.next - lines.count + LogViewLines::kCapacity;
    for (int i = 0; i < lines.count; ++i) {
        moveCursor(console, 0, 1);
        setColor(console, Color::LightGreen);
        writeGlyphs(console, kViewColumnHeader);
        moveCursor(console, 0, 22);
        restoreColor(console);
        renderViewTraceLine(
            console,
            lines.records[static_cast<std::size_t>((first + i) % LogViewLines::kCapacity)]);
        writeText(console, "\n\n");
        moveCursor(console, 0, kViewCursorRow);
    }
    lines.count = 0;
}

}  // namespace vireo
