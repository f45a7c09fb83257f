// The example programs as the build assembles them from examples/*.asm: each is loaded
// from its .ROM file and run through the core, and what it sends to the terminal is
// checked byte for byte and on the terminal's screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/engine.h"
#include "core/io_channels.h"
#include "filetools/filetools.h"
#include "filetools_test_support.h"
#include "support/example_outputs.h"
#include "terminal/terminal_device.h"

namespace vireo {
namespace {

std::string examplePath(const std::string& name) {
    return std::string(VIREO_EXAMPLES_PATH) + "/" + name + ".ROM";
}

struct ExampleRun : LoaderBench {
    Settings settings;
    TerminalDevice terminal;
    std::string printed;  // the bytes sent to the terminal

    // Loads the example and resets the CPU and the terminal, as a Run does.
    explicit ExampleRun(const std::string& name) {
        const RomLoadResult result = loadRomFile(bus(), examplePath(name));
        EXPECT_TRUE(result.loaded()) << examplePath(name);
        EXPECT_FALSE(result.corrupt.has_value());
        resetTerminal(terminal, machine->input);
        resetCpu(*machine);
    }

    // Queues typed keys, as the run loop does for keys that are no hot keys.
    void queueKeys(std::string_view keys) {
        for (char c : keys) pushTypedByte(*machine, static_cast<std::uint8_t>(c));
    }

    // Runs passes until the machine stops or `passes` have run; every byte the program
    // sends to channel 0 goes to the terminal.
    void run(int passes) {
        TraceText trace{};
        for (int i = 0; i < passes && !machine->cpu.halted; ++i) {
            trace = runMachinePass(*machine, settings, trace);
            if (terminalWritePending(*machine)) {
                const Word value = machine->io.channelValue[kTerminalChannel];
                printed += static_cast<char>(value & 0xFF);
                putByte(terminal, machine->input, settings, value);
            }
        }
    }

    std::string terminalRow(int row) const {
        std::string text;
        for (int column = 0; column < kTerminalColumns; ++column) {
            const std::uint8_t cell = terminalCell(terminal, column, row);
            text += cell == 0 ? ' ' : static_cast<char>(cell);
        }
        return test::trimmed(text);
    }
};

TEST(Examples, HelloPrintsAGreetingAndHalts) {
    ExampleRun run("hello");
    run.run(1000);
    EXPECT_EQ(run.printed, test::kHelloOutput);
    EXPECT_TRUE(run.machine->cpu.halted);
    EXPECT_EQ(run.machine->cpu.stopReason, StopReason::SoftwareHalt);
    EXPECT_EQ(run.terminalRow(1), "Hello from the Vireo!");
}

TEST(Examples, EchoSendsTypedKeysBackFromItsInterruptHandler) {
    ExampleRun run("echo");
    run.run(1000);
    EXPECT_EQ(run.printed, test::kEchoPrompt);
    run.queueKeys("Hi there\r");
    run.run(1000);
    EXPECT_EQ(run.printed, test::kEchoPrompt + "Hi there\r");
    EXPECT_FALSE(run.machine->cpu.halted) << "the main loop idles for ever";
    EXPECT_TRUE(fifoEmpty(run.machine->input));
    EXPECT_EQ(run.terminalRow(1), "Echo: type something");
    EXPECT_EQ(run.terminalRow(2), "Hi there");
    // Keys typed while the prompt is still being printed wait for it.
    ExampleRun early("echo");
    early.queueKeys("ab");
    early.run(2000);
    EXPECT_EQ(early.printed, test::kEchoPrompt + "ab");
}

TEST(Examples, PrimesPrintsThePrimesBelow1000) {
    ExampleRun run("primes");
    run.run(1000000);
    ASSERT_TRUE(run.machine->cpu.halted);
    EXPECT_EQ(run.machine->cpu.stopReason, StopReason::SoftwareHalt);
    EXPECT_EQ(run.printed, test::kPrimesOutput);
    EXPECT_EQ(run.terminalRow(1), "Primes below 1000:");
    EXPECT_EQ(run.terminalRow(2).substr(0, 12), "2 3 5 7 11 1");
    // A second run over the RAM the first one left gives the same numbers.
    const std::string first = run.printed;
    run.printed.clear();
    resetCpu(*run.machine);
    run.run(1000000);
    EXPECT_EQ(run.printed, first);
}

TEST(Examples, StackDemoNestsCallsAndReturnsWithTheStackAsItWas) {
    ExampleRun run("stack");
    const Word stackBase = run.machine->cpu.SP;
    run.run(10000);
    ASSERT_TRUE(run.machine->cpu.halted);
    EXPECT_EQ(run.machine->cpu.stopReason, StopReason::SoftwareHalt);
    EXPECT_EQ(run.printed, test::kStackOutput);
    EXPECT_EQ(run.machine->cpu.SP, stackBase);
    EXPECT_EQ(run.machine->cpu.S, 0) << "no stack error";
    EXPECT_EQ(run.terminalRow(2), "987654321123456789");
}

}  // namespace
}  // namespace vireo
