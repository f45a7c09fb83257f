// The pass: stops and their reports, interrupts (software, terminal input, timer B),
// ACCURATE mode, the timers, and the trace texts.
#include "core/engine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "common/settings.h"
#include "core/interrupts.h"
#include "core/io_channels.h"
#include "core/opcode_table.h"
#include "core_test_support.h"

namespace vireo {
namespace {

// Each word goes to the next address in turn, so {Op::LDA, 0x0500} at $0000 puts the opcode at
// $0000 and its operand at $0001.
void load(Machine& machine, Word address, std::initializer_list<Word> words) {
    for (Word word : words) machine.bus.memory[address++] = word;
}

// One call is one machine pass. The previous pass's trace text is handed in so that a pass which
// stops before executing can return it again, as the open-bus test checks. Omitted arguments mean
// default Settings and an empty text.
TraceText pass(Machine& machine, const Settings& settings = Settings{},
               TraceText previous = TraceText{}) {
    return runMachinePass(machine, settings, previous);
}

// The report uses PC, which has already moved past the one-word HLT to $0001. The bracket repeats
// the address in decimal, padded to five digits.
TEST(Engine, HaltAtZeroReportsTheAddressAfterIt) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::HLT});
    const TraceText text = pass(*machine);
    EXPECT_STREQ(text.mnemonic, "HLT");
    EXPECT_TRUE(machine->cpu.halted);
    EXPECT_EQ(machine->cpu.stopReason, StopReason::SoftwareHalt);
    EXPECT_EQ(stopReportText(machine->cpu.stopReason, machine->cpu.PC, machine->cpu.I1),
              "Software halt at address $0001 [00001]");
}

TEST(Engine, OpenBusStopsWithoutExecuting) {
    // Both invalid-op behaviors run the same program. Only where PC is left differs: Halt keeps it
    // on the empty address $2000, while Ignore moves it one word on to $2001.
    for (InvalidOpBehavior behavior : {InvalidOpBehavior::Halt, InvalidOpBehavior::Ignore}) {
        auto machine = test::startedMachine();
        Settings settings;
        settings.invalidOpBehavior = behavior;
        load(*machine, 0x0000, {Op::JMP, 0x2000});
        const TraceText jump = pass(*machine, settings);
        // The count is taken after the 2-cycle JMP pass. The stopping pass adds those same 2
        // cycles again, although no instruction ran in it.
        const std::uint32_t cyclesBefore = machine->cpu.totalCycles;
        const TraceText text = pass(*machine, settings, jump);
        EXPECT_STREQ(text.mnemonic, "JMP");  // the previous pass's text comes back
        EXPECT_TRUE(machine->cpu.halted);
        EXPECT_EQ(machine->cpu.stopReason, StopReason::OpenBus);
        // instructionAddress still names the JMP at $0000, because the stopping pass records no
        // new instruction.
        EXPECT_EQ(machine->cpu.instructionAddress, 0x0000);
        // The cycle accounting still runs with the last step's count.
        EXPECT_EQ(machine->cpu.totalCycles, cyclesBefore + 2);
        const std::string report =
            stopReportText(machine->cpu.stopReason, machine->cpu.PC, machine->cpu.I1);
        if (behavior == InvalidOpBehavior::Halt) {
            EXPECT_EQ(machine->cpu.PC, 0x2000);
            EXPECT_EQ(report, "No data or open bus at address $2000 [08192]");
        } else {
            EXPECT_EQ(machine->cpu.PC, 0x2001);
            EXPECT_EQ(report, "No data or open bus at address $2001 [08193]");
        }
    }
}

TEST(Engine, OperandAfterFFFFIsTheWordAtZero) {
    auto machine = test::startedMachine();
    // The opcode sits at $FFFF, so its operand fetch wraps to $0000. LDAN puts $4321 into both A
    // and I2, and PC ends at $0001, just past that operand.
    machine->bus.memory[0xFFFF] = Op::LDAN;  // the operand at $0000
    machine->bus.memory[0x0000] = 0x4321;
    machine->cpu.PC = 0xFFFF;
    pass(*machine);
    EXPECT_EQ(machine->cpu.A, 0x4321);
    EXPECT_EQ(machine->cpu.I2, 0x4321);
    EXPECT_EQ(machine->cpu.PC, 0x0001);
}

// BRK itself only records a pending software interrupt and moves PC to $0001. The next pass enters
// through the vector, saves $0001 in IRS, sets R and D, and runs the NOP at $0100 in that same
// pass. It is charged the NOP's 1 cycle plus 1 for the entry, giving 2 + 2 in total.
TEST(Engine, BreakIsEnteredByTheNextPassWithOneMoreCycle) {
    auto machine = test::startedMachine();
    machine->bus.memory[kSoftwareVector] = 0x0100;
    load(*machine, 0x0000, {Op::BRK});  // $0100 holds NOP
    pass(*machine);
    EXPECT_TRUE(machine->cpu.pendingInterrupt);
    EXPECT_EQ(machine->cpu.pendingKind, InterruptKind::Software);
    EXPECT_EQ(machine->cpu.PC, 0x0001);

    pass(*machine);
    const MachineState& cpu = machine->cpu;
    EXPECT_EQ(cpu.IRS, 0x0001);
    EXPECT_EQ(cpu.R, 1);
    EXPECT_EQ(cpu.D, 1);
    EXPECT_FALSE(cpu.pendingInterrupt);
    EXPECT_EQ(cpu.instructionAddress, 0x0100);  // the vector's instruction ran
    EXPECT_EQ(cpu.PC, 0x0101);
    EXPECT_EQ(cpu.instructionCycles, 2u);  // NOP + the interrupt entry
    EXPECT_EQ(cpu.totalCycles, 2u + 2u);
    // Exactly one event is logged. It is tagged PendingService, because the entry came from the
    // recorded BRK request rather than from a live source.
    ASSERT_EQ(machine->events.interruptCount, 1);
    const InterruptEvent& event = machine->events.interrupts[0];
    EXPECT_EQ(event.source, InterruptEvent::Source::PendingService);
    EXPECT_EQ(event.kind, InterruptKind::Software);
    EXPECT_EQ(event.value, 0);
    EXPECT_EQ(event.target, 0x0100);
}

// SID runs first and BRK second. The third pass drops the pending request: R and IRS stay 0, and
// the NOP at $0002 runs with its single cycle. The event count still shows that service was tried
// once.
TEST(Engine, BreakWithInterruptsDisabledIsDropped) {
    auto machine = test::startedMachine();
    machine->bus.memory[kSoftwareVector] = 0x0100;
    load(*machine, 0x0000, {Op::SID, Op::BRK});  // NOP at $0002
    pass(*machine);
    pass(*machine);
    EXPECT_TRUE(machine->cpu.pendingInterrupt);
    pass(*machine);
    EXPECT_FALSE(machine->cpu.pendingInterrupt);
    EXPECT_EQ(machine->cpu.R, 0);
    EXPECT_EQ(machine->cpu.IRS, 0);
    EXPECT_EQ(machine->cpu.instructionAddress, 0x0002);
    EXPECT_EQ(machine->cpu.instructionCycles, 1u);
    EXPECT_EQ(machine->events.interruptCount, 1);  // the service was still attempted
}

// The typed byte makes the next pass enter interrupt 2 at $0200, and that entry sets channel 1 to
// 1. RCVA then reads channel 1, so A becomes 1. raisedBeforeCompletion is false because the
// earlier NOP pass had already completed an instruction.
TEST(Engine, KeyboardByteEntersInterrupt2AndChannel1ReadsOne) {
    auto machine = test::startedMachine();
    machine->bus.memory[kInterrupt2Vector] = 0x0200;
    load(*machine, 0x0200, {Op::RCVA, 0x0001});  // channel 1
    pass(*machine);                              // NOP at $0000 completes an instruction
    pushTypedByte(*machine, 'A');
    pass(*machine);
    const MachineState& cpu = machine->cpu;
    EXPECT_EQ(cpu.IRS, 0x0001);
    EXPECT_EQ(cpu.R, 1);
    EXPECT_EQ(cpu.D, 1);
    EXPECT_EQ(cpu.instructionAddress, 0x0200);
    EXPECT_EQ(cpu.A, 1);
    EXPECT_EQ(machine->io.channelValue[1], 1);
    EXPECT_EQ(cpu.instructionCycles, 3u);
    ASSERT_EQ(machine->events.interruptCount, 1);
    const InterruptEvent& event = machine->events.interrupts[0];
    EXPECT_EQ(event.source, InterruptEvent::Source::TerminalInput);
    EXPECT_EQ(event.kind, InterruptKind::External2);
    EXPECT_EQ(event.value, 1);
    EXPECT_EQ(event.target, 0x0200);
    EXPECT_FALSE(event.raisedBeforeCompletion);
}

// RTI returns to $0001 and clears D, but the byte is still queued. The very next pass therefore
// enters interrupt 2 again, so the request acts as a level rather than a one-time event.
TEST(Engine, KeyboardInterruptIsALevelUntilTheQueueIsRead) {
    auto machine = test::startedMachine();
    machine->bus.memory[kInterrupt2Vector] = 0x0200;
    load(*machine, 0x0200, {Op::RTI});  // without reading the queue
    pass(*machine);
    pushTypedByte(*machine, 'x');
    pass(*machine);  // entered, RTI executed at once: back to $0001 with D clear
    EXPECT_EQ(machine->cpu.PC, 0x0001);
    EXPECT_EQ(machine->cpu.D, 0);
    pass(*machine);  // the queue still holds the byte: entered again
    EXPECT_EQ(machine->cpu.instructionAddress, 0x0200);
    EXPECT_EQ(machine->io.channelValue[1], 1);
}

// No instruction has completed yet, so the byte is only held as pending and its event is flagged
// raisedBeforeCompletion. The second pass performs the entry and saves $0001 in IRS.
TEST(Engine, KeyboardByteRightAfterResetIsServedOnceAnInstructionCompleted) {
    auto machine = test::startedMachine();
    machine->bus.memory[kInterrupt2Vector] = 0x0200;
    pushTypedByte(*machine, 'k');
    pass(*machine);  // no instruction has completed since the reset: recorded as pending
    EXPECT_EQ(machine->cpu.instructionAddress, 0x0000);
    EXPECT_TRUE(machine->cpu.pendingInterrupt);
    ASSERT_EQ(machine->events.interruptCount, 1);
    EXPECT_TRUE(machine->events.interrupts[0].raisedBeforeCompletion);
    pass(*machine);
    EXPECT_EQ(machine->cpu.instructionAddress, 0x0200);
    EXPECT_EQ(machine->cpu.IRS, 0x0001);
}

// The first pass runs the 3-cycle LDA normally. Each Accurate pass after it executes nothing,
// returns an empty text and leaves PC at $0002, yet still adds the last step's 3 cycles: 6, then
// 9, then 12.
TEST(Engine, AccurateModeExecutesNothingButCountsTheLastCycles) {
    auto machine = test::startedMachine();
    Settings settings;
    load(*machine, 0x0000, {Op::LDA, 0x0500});  // 3 cycles
    pass(*machine, settings);
    settings.emulationMode = EmulationMode::Accurate;
    for (int i = 1; i <= 3; ++i) {
        const TraceText text = pass(*machine, settings);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(renderTraceText(text), "");
        EXPECT_EQ(machine->cpu.PC, 0x0002);
        EXPECT_EQ(machine->cpu.totalCycles, 3u + 3u * static_cast<unsigned>(i));
    }
}

// Under the default control, both counters fall by the 3 cycles of the LDA pass.
TEST(Engine, TimersCountDownByThePassCycles) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::LDA, 0x0500});  // 3 cycles
    pass(*machine);
    EXPECT_EQ(machine->cpu.TA, 0xFFFD);
    EXPECT_EQ(machine->cpu.TB, 0xFFFD);
    EXPECT_EQ(machine->events.buzzerPulses, 0);
}

// Each case starts both timers at 100 and runs the 3-cycle LDA. A stopped timer holds 100, an
// up-counting one reaches 103, and a down-counting one reaches 97. Only the buzzer case produces a
// pulse. The extra $FF00 bits change nothing beyond the two stop bits.
TEST(Engine, TimerControlBitsSteerTheCounters) {
    struct Case {
        Word control;
        Word ta, tb;
        int pulses;
    };
    const Case cases[] = {
        {kTimerAStop, 100, 97, 0},
        {kTimerAUp, 103, 97, 0},
        {kTimerBStop, 97, 100, 0},
        {kTimerBUp | kBuzzer, 97, 103, 1},
        {static_cast<Word>(kTimerAStop | kTimerBStop | 0xFF00), 100, 100, 0},
    };
    for (const Case& c : cases) {
        auto machine = test::startedMachine();
        load(*machine, 0x0000, {Op::LDA, 0x0500});
        machine->cpu.TA = 100;
        machine->cpu.TB = 100;
        setTimerControl(*machine, c.control);
        pass(*machine);
        EXPECT_EQ(machine->cpu.TA, c.ta) << c.control;
        EXPECT_EQ(machine->cpu.TB, c.tb) << c.control;
        EXPECT_EQ(machine->events.buzzerPulses, c.pulses) << c.control;
    }
}

// TB = 3 reaches exactly 0 during the 3-cycle LDA while the interrupt bit is set. This enters
// interrupt 2: IRS gets $0003, the address after the LDA, and PC gets the vector's $0300. Channel
// 1 is set to 1. No extra cycle is charged for this entry.
TEST(Engine, TimerBReachingZeroEntersInterrupt2) {
    auto machine = test::startedMachine();
    machine->bus.memory[kInterrupt2Vector] = 0x0300;
    load(*machine, 0x0000, {Op::NOP, Op::LDA, 0x0500});  // LDA: 3 cycles
    pass(*machine);
    machine->cpu.TB = 3;
    setTimerControl(*machine, kTimerBInterrupt);
    machine->io.channelValue[1] = 0;
    pass(*machine);
    const MachineState& cpu = machine->cpu;
    EXPECT_EQ(cpu.TB, 0);
    EXPECT_EQ(cpu.IRS, 0x0003);  // PC after the LDA
    EXPECT_EQ(cpu.PC, 0x0300);
    EXPECT_EQ(cpu.R, 1);
    EXPECT_EQ(cpu.D, 1);
    EXPECT_EQ(machine->io.channelValue[1], 1);
    EXPECT_EQ(cpu.instructionCycles, 3u);  // a timer entry is not charged
    EXPECT_TRUE(cpu.interruptEntered);
    ASSERT_EQ(machine->events.interruptCount, 1);
    const InterruptEvent& event = machine->events.interrupts[0];
    EXPECT_EQ(event.source, InterruptEvent::Source::TimerB);
    EXPECT_EQ(event.value, 4);
    EXPECT_EQ(event.target, 0x0300);
    EXPECT_FALSE(event.raisedBeforeCompletion);

    pass(*machine);  // the next pass clears the latch before it could count
    EXPECT_FALSE(machine->cpu.interruptEntered);
    // Only the 1-cycle instruction at $0300 is counted, and interruptEntered has been reset.
    EXPECT_EQ(machine->cpu.instructionCycles, 1u);
}

// Starting from 2, a 3-cycle step steps over zero and wraps to $FFFF. Because the counter never
// lands on 0, no interrupt is raised.
TEST(Engine, TimerBSteppingOverZeroRaisesNothing) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::NOP, Op::LDA, 0x0500});
    pass(*machine);
    machine->cpu.TB = 2;
    setTimerControl(*machine, kTimerBInterrupt);
    pass(*machine);
    EXPECT_EQ(machine->cpu.TB, 0xFFFF);
    EXPECT_EQ(machine->cpu.R, 0);
    EXPECT_EQ(machine->events.interruptCount, 0);
}

// Before any instruction has completed, a request is only stored, and a later request overwrites
// both its kind and its value. Once instructionDone is set, a request enters at once: IRS takes PC
// ($0042) and PC takes the interrupt 1 vector ($0400).
TEST(Engine, RequestInterruptEntersOrDefers) {
    auto machine = test::startedMachine();
    machine->bus.memory[kInterrupt1Vector] = 0x0400;
    // Right after reset no instruction has completed: the request waits.
    requestInterrupt(*machine, InterruptKind::External1, 0);
    EXPECT_TRUE(machine->cpu.pendingInterrupt);
    requestInterrupt(*machine, InterruptKind::External2, 7);  // a newer request replaces it
    EXPECT_EQ(machine->cpu.pendingKind, InterruptKind::External2);
    EXPECT_EQ(machine->cpu.pendingValue, 7);

    machine->cpu.pendingInterrupt = false;
    machine->cpu.instructionDone = true;
    machine->cpu.PC = 0x0042;
    requestInterrupt(*machine, InterruptKind::External1, 0);
    EXPECT_EQ(machine->cpu.PC, 0x0400);
    EXPECT_EQ(machine->cpu.IRS, 0x0042);
    EXPECT_TRUE(machine->cpu.interruptEntered);
    EXPECT_TRUE(machine->cpu.pcLoaded);

    // Value 0 clears the controller latch.
    machine->cpu.D = 0;
    machine->io.channelValue[1] = 1;
    // The interrupt 2 vector was never written in this test, so entry loads PC with the zero word
    // found there.
    requestInterrupt(*machine, InterruptKind::External2, 0);
    EXPECT_EQ(machine->io.channelValue[1], 0);
    EXPECT_EQ(machine->cpu.PC, 0x0000);  // the word at $FFFC
}

TEST(Engine, InterruptKindsPrintAsTheirLogCharacters) {
    EXPECT_EQ(interruptKindChar(InterruptKind::External1), '1');
    EXPECT_EQ(interruptKindChar(InterruptKind::External2), '2');
    EXPECT_EQ(interruptKindChar(InterruptKind::Software), 'S');
    // A default MachineState prints its pendingKind as '0'.
    EXPECT_EQ(interruptKindChar(MachineState{}.pendingKind), '0');  // nothing recorded yet
}

// With the vector word absent, entry sends PC to $FFFF. The same pass then executes the word at
// that address.
TEST(Engine, AbsentVectorSendsTheProgramToFFFF) {
    auto machine = test::startedMachine();
    machine->bus.present[kSoftwareVector] = false;
    load(*machine, 0x0000, {Op::BRK});
    pass(*machine);
    pass(*machine);  // enters, then the fetch at $FFFF runs the word there (0: NOP)
    EXPECT_EQ(machine->cpu.instructionAddress, 0xFFFF);
}

// Default settings treat the WAIT line as high, so WAIT halts with WaitLineHigh. With the line set
// Low, the pass goes on without halting. Both trace texts carry a second, tab-indented note line.
TEST(Engine, WaitStopsOnlyWithTheLineHigh) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::WAIT});
    Settings settings;
    const TraceText text = pass(*machine, settings);
    EXPECT_TRUE(machine->cpu.waitSeen);
    EXPECT_TRUE(machine->cpu.halted);
    EXPECT_EQ(machine->cpu.stopReason, StopReason::WaitLineHigh);
    EXPECT_EQ(renderTraceText(text),
              "WAIT\t\t\tWAIT LINE ALWAYS HIGH\n\tThe WAIT line and instruction are not fully "
              "emulated");

    auto low = test::startedMachine();
    load(*low, 0x0000, {Op::WAIT});
    settings.waitLine = WaitLine::Low;
    const TraceText lowText = pass(*low, settings);
    EXPECT_FALSE(low->cpu.halted);
    EXPECT_EQ(renderTraceText(lowText),
              "WAIT\t\t\tWAIT LINE ALWAYS LOW\n\tThe WAIT line and instruction are not fully "
              "emulated");
}

// JSR at $0010 calls $0100, and that RTS returns to $0012 with the note RETURNED. The RTS at $0012
// finds no return flag, so PC just steps on to $0013.
TEST(Engine, ReturnNotesRenderExactly) {
    auto machine = test::startedMachine();
    load(*machine, 0x0010, {Op::JSR, 0x0100});
    load(*machine, 0x0100, {Op::RTS});
    load(*machine, 0x0012, {Op::RTS});  // again: no return address
    machine->cpu.PC = 0x0010;
    pass(*machine);
    TraceText text = pass(*machine);
    EXPECT_EQ(renderTraceText(text), "RTS\t\t\tRETURNED");
    EXPECT_EQ(machine->cpu.PC, 0x0012);
    text = pass(*machine);
    EXPECT_EQ(renderTraceText(text), "RTS\t\t\tRETURN FLAG NOT SET");
    EXPECT_EQ(machine->cpu.PC, 0x0013);
    // appendTraceText appends the rendered text to what the log already holds.
    std::string log = "> ";
    appendTraceText(log, text);
    EXPECT_EQ(log, "> RTS\t\t\tRETURN FLAG NOT SET");
}

// Codes 0 to 6 follow the cases in this order. Addresses print in lowercase hex and in five-digit
// decimal. Only the two invalid-operation reports also show I1.
TEST(Engine, StopReportsForEveryCode) {
    struct Case {
        StopReason reason;
        int code;
        Word pc, i1;
        const char* report;
    };
    const Case cases[] = {
        {StopReason::None, 0, 0x1234, 0, "Unknown error."},
        {StopReason::SoftwareHalt, 1, 0x1fff, 0, "Software halt at address $1fff [08191]"},
        {StopReason::InvalidLo, 2, 0x0010, 0x00c4,
         "Invalid operation (LO) $00c4 [00196] at address $0010 [00016]"},
        {StopReason::WaitLineHigh, 3, 0x0001, 0,
         "Encountered WAIT at address $0001 [00001]\nWAIT line default state HI, the CPU is "
         "waiting for a signal that will never change!"},
        {StopReason::InvalidHi, 4, 0xffff, 0xa5a5,
         "Invalid operation (HI) $a5a5 [42405] at address $ffff [65535]"},
        {StopReason::OpenBus, 5, 0x2000, 0, "No data or open bus at address $2000 [08192]"},
        {StopReason::TerminalError, 6, 0x0100, 0, "Terminal error at address $0100 [00256]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stopCode(c.reason), c.code);
        EXPECT_EQ(stopReportText(c.reason, c.pc, c.i1), c.report);
    }
}

// The two passes run LDXN 9 and then RESET, for 3 cycles in total. The reset restores PC, X and
// SP, but it leaves the cycle total and the channel values as they were.
TEST(Engine, ResetInstructionRestartsAtTheResetVector) {
    auto machine = test::startedMachine();
    load(*machine, 0x0000, {Op::LDXN, 9, Op::RESET});
    machine->io.channelValue[6] = 0x1234;
    pass(*machine);
    pass(*machine);
    EXPECT_EQ(machine->cpu.PC, 0x0000);
    EXPECT_EQ(machine->cpu.X, 0);
    EXPECT_EQ(machine->cpu.SP, 0x0100);
    EXPECT_EQ(machine->cpu.totalCycles, 3u);         // untouched by the reset
    EXPECT_EQ(machine->io.channelValue[6], 0x1234);  // channels too
    EXPECT_TRUE(machine->cpu.instructionDone);
}

}  // namespace
}  // namespace vireo
