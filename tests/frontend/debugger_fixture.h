// A Run with the debugger: a small program with subroutines and names, driven as the run
// loop drives it (iterations, and the debugger's command loop whenever it opens), the keys
// of both coming from the script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frontend/debugger_session.h"
#include "run_fixture.h"

namespace vireo {

//   $0000 start: NOP
//   $0001        LDAN 5
//   $0003        JSR sub
//   $0005        STA result
//   $0007        LDB result
//   $0009        HLT
//   $0010 sub:   PSHRT          ; keeps the way back; r is clear after it
//   $0011        RTS            ; r clear: falls through, no return
//   $0012        LDBN 7
//   $0014        JSR inner
//   $0016        POPRT
//   $0017        RTS
//   $0020 inner: LDXN 9
//   $0022        RTS
//   $0200 result
inline constexpr std::string_view kTestSymbols =
    "$0000 start\r\n$0010 sub\r\n$0020 inner\r\n$0200 result\r\n";

struct DebuggerRunFixture : RunFixture {
    DebuggerRunFixture() {
        loadProgram(
            e(), 0,
            {Op::NOP, Op::LDAN, 5, Op::JSR, 0x0010, Op::STA, 0x0200, Op::LDB, 0x0200, Op::HLT});
        put(0x0010, {Op::PSHRT, Op::RTS, Op::LDBN, 7, Op::JSR, 0x0020, Op::POPRT, Op::RTS});
        put(0x0020, {Op::LDXN, 9, Op::RTS});
        useSymbols(kTestSymbols);
    }

    void put(Word address, std::initializer_list<Word> words) {
        for (Word word : words) e().machine.bus.memory[address++] = word;
    }
    void useSymbols(std::string_view text) {
        ProgramSymbols& symbols = e().debugger.symbols;
        symbols = ProgramSymbols{};
        std::string problem;
        EXPECT_TRUE(parseSymbolText(text, symbols.table, problem)) << problem;
        symbols.state = SymbolsState::Loaded;
        symbols.path = "test.sym";
    }

    // Keys typed at the debugger's openings, one string an opening, in turn: '\r' is Enter,
    // '\x1b' Esc, '\b' Backspace. (Keys in the script would be taken by the run's key polls
    // while the program runs between two openings.)
    std::deque<std::string> answers;
    void answer(std::string keys) { answers.push_back(std::move(keys)); }

    // Up to `passes` iterations as runProgram makes them, the debugger taking its keys from
    // the answers (or else from the script) whenever it opens; returns whether the Run goes
    // on. A debugger that finds no key ends the Run (its input closed), after recording the
    // screen it waited on.
    bool drive(int passes) {
        for (int i = 0; i < passes; ++i) {
            if (!runIteration(e())) return false;
            while (e().run.debuggerRun.open) {
                if (!answers.empty()) {
                    typeFirst(answers.front());
                    answers.pop_front();
                }
                if (!runDebuggerSession(e())) return false;
            }
        }
        return true;
    }
    // Keys ahead of those in the script.
    void typeFirst(std::string_view keys) {
        for (auto c = keys.rbegin(); c != keys.rend(); ++c) {
            switch (*c) {
                case '\r': input.script.push_front(specialKey(VkEnter)); break;
                case '\x1b': input.script.push_front(specialKey(VkEscape)); break;
                case '\b': input.script.push_front(specialKey(VkBackspace)); break;
                default: input.script.push_front(characterKey(static_cast<std::uint8_t>(*c)));
            }
        }
    }
    // Iterations until the debugger opens (true), or the Run ends or `passes` ran (false).
    bool runUntilDebugger(int passes = 100) {
        for (int i = 0; i < passes; ++i) {
            if (!runIteration(e())) return false;
            if (e().run.debuggerRun.open) return true;
        }
        return false;
    }
    // Types a command line and Enter.
    void command(std::string_view line) {
        type(line);
        press(VkEnter);
    }
    // The screen the last key wait showed, row by row.
    std::string waitRow(int y) { return consoleRowText(lastWaitScreen(), y); }
    std::string reasonShown() { return test::trimmed(waitRow(1)); }
    std::string messageShown() { return test::trimmed(waitRow(22)); }
    // The row of the last wait screen whose text holds `text`, or -1.
    int waitRowWith(std::string_view text) {
        for (int y = 0; y < kConsoleRows; ++y)
            if (waitRow(y).find(text) != std::string::npos) return y;
        return -1;
    }
    Machine& machine() { return e().machine; }
};

}  // namespace vireo
