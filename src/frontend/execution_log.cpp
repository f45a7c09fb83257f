/*
 * Keeps LOG.TXT for one Run: createLogFile or openLog opens it and writes the header, logPass adds
 * each pass's interrupt lines and its trace line, and closeLog flushes and closes it. Each line is
 * built in `line`, copied into `pending` with CR LF ends, and handed to the file by flushPending.
 * Interrupt lines wait in `pending` for the next trace line unless 64 KiB gather first. The first
 * failed write or close is kept in writeError; after that both line writers return at once, and
 * reportIncompleteLog shows the error on the bar row and clears it.
 */
#include "frontend/execution_log.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "common/identity.h"
#include "common/platform_io.h"

namespace vireo {

namespace {

// Interrupt lines wait for the trace line they come before; a pass that executes no
// instruction (ACCURATE mode, a stop at an open bus) writes none, so once this much waits it
// goes to the file without one, and the lines of a long wait never pile up in memory.
constexpr std::size_t kMostPendingBytes = 64 * 1024;

// Appends `text` with every "\n" written as CR LF.
void appendWithCrLf(std::string& out, std::string_view text) {
    // Each pass copies the text up to the next newline, adds CR LF and drops that much from the
    // view, so "a\nb" becomes "a\r\nb".
    for (std::size_t lineEnd; (lineEnd = text.find('\n')) != std::string_view::npos;) {
        out.append(text.data(), lineEnd);
        out += "\r\n";
        text.remove_prefix(lineEnd + 1);
    }
    // Whatever follows the last newline goes in unchanged, so text without a final "\n" gets no
    // line end.
    out.append(text);
}

// Hands the pending lines to the file and flushes it. The first failure is kept; from then
// on pending lines are dropped.
void flushPending(ExecutionLog& log) {
    // Once writeError is set nothing more is written, but `pending` is still cleared below, so
    // dropped lines never pile up.
    if (log.writeError == 0 && !log.pending.empty()) {
        errno = 0;
        // A short write and a failed flush both count as a failure, and only the first one is
        // recorded.
        const std::size_t written =
            std::fwrite(log.pending.data(), 1, log.pending.size(), log.file);
        if (written != log.pending.size() || std::fflush(log.file) != 0)
            log.writeError = lastSystemError();
    }
    log.pending.clear();
}

void showOpenFailureDialog(Console& console) {
    clearScreen(console);
    writeText(console,
              "An error occurred:\n"
              " File stream could not be opened for CPU logging\n"
              " The disk may be read only or inaccessible\n\n"
              "Try disabling CPU logging in settings or contact your administrator.\n\n"
              "The program can continue but it is recommended that you save your work.\n"
              "Execution logging will be disabled.\n\n\n"
              "Continue with logging disabled?\n");
    writeInColor(console, Color::LightGreen, "Y");
    writeText(console, " or ");
    setColor(console, Color::LightRed);
    writeText(console, "N.");
    writeLine(console);
    restoreColor(console);
}

}  // namespace

int createLogFile(ExecutionLog& log, const Settings& settings) {
    // Resets what an earlier Run may have left, so a failure in an earlier log does not silence
    // this one.
    log.pending.clear();
    log.writeError = 0;
    errno = 0;
    log.file = openForWriting(kLogFileName);
    // On failure `file` stays null, so every writer below does nothing.
    if (log.file == nullptr) return lastSystemError();
    std::string header(kProgramTitle);
    header += "\t\tRunning in ";
    header += settings.emulationMode == EmulationMode::Fast ? "FAST mode" : "ACCURATE mode";
    header += "\nExecution log\n";
    header += kLogColumnHeader;
    // The header takes the same CR LF conversion and is flushed at once, so it reaches the disk
    // even if the Run logs nothing.
    appendWithCrLf(log.pending, header);
    flushPending(log);
    return 0;
}

LogOpening openLog(ExecutionLog& log, Console& console, Settings& settings) {
    if (createLogFile(log, settings) == 0) return LogOpening::Opened;
    showOpenFailureDialog(console);
    // Only a lowercase 'y' continues; 'Y' and every other key end the program.
    if (waitForKey(console).asciiChar != 'y') return LogOpening::EndProgram;
    settings.executionLogging = false;
    return LogOpening::ContinueWithout;
}

void writeInterruptLine(ExecutionLog& log, const InterruptEvent& event) {
    if (log.file == nullptr || log.writeError != 0) return;
    log.line.clear();
    appendInterruptLine(log.line, event);
    appendWithCrLf(log.pending, log.line);
    // A pass that executes no instruction writes no trace line, so this cap sends the waiting
    // interrupt lines to the file once 64 KiB gather.
    if (log.pending.size() >= kMostPendingBytes) flushPending(log);
}

void writeTraceLine(ExecutionLog& log, const TraceRecord& record) {
    if (log.file == nullptr || log.writeError != 0) return;
    log.line.clear();
    appendLogTraceLine(log.line, record);
    appendWithCrLf(log.pending, log.line);
    flushPending(log);
}

void logPass(ExecutionLog& log, Machine& machine, const Settings& settings, const TraceText& text) {
    for (int i = 0; i < machine.events.interruptCount; ++i)
        writeInterruptLine(log, machine.events.interrupts[static_cast<std::size_t>(i)]);
    // A pass that finished no instruction logs only its interrupts; settleMachineState runs before
    // makeTraceRecord reads the machine.
    if (machine.cpu.instructionDone) {
        settleMachineState(machine);
        writeTraceLine(log, makeTraceRecord(machine, settings, text));
    }
}

void closeLog(ExecutionLog& log) {
    if (log.file == nullptr) return;
    flushPending(log);
    errno = 0;
    // A close failure is kept only when no write failed before it, so the error reported is always
    // the first.
    if (std::fclose(log.file) != 0 && log.writeError == 0) log.writeError = lastSystemError();
    // With the file null, a second closeLog and any later writer do nothing.
    log.file = nullptr;
}

std::string incompleteLogText(const ExecutionLog& log) {
    if (log.writeError == 0) return "";
    std::string message = "LOG.TXT is incomplete: writing it failed (";
    message += systemErrorText(log.writeError);
    message += ").";
    return message;
}

void reportIncompleteLog(ExecutionLog& log, Console& console) {
    std::string message = incompleteLogText(log);
    if (message.empty()) return;
    // Cut to one column less than the row, so the message fits on it.
    message.resize(std::min<std::size_t>(message.size(), kConsoleColumns - 1));
    // Clearing the error makes the report appear once; a second call shows nothing.
    log.writeError = 0;
    restoreColor(console);
    moveCursor(console, 0, kBarRow);
    // The whole row is blanked first, so older text cannot show past the end of a shorter message.
    writeText(console, std::string(kConsoleColumns, ' '));
    moveCursor(console, 0, kBarRow);
    writeInColor(console, Color::LightRed, message);
    waitForKey(console);
}

}  // namespace vireo
