// The instruction dispatch, included by core/engine.cpp only. Every opcode has its own
// case, into which the opcode table's length, cycles, trace flag and mnemonic are built
// as constants; the instruction families' inline functions do the work. The three forms
// of the dispatch (step, pass, fast) are described in core/dispatch_forms.h.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "core/arithmetic_logic.h"
#include "core/control_flow.h"
#include "core/data_movement.h"
#include "core/dispatch_forms.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "core/trace_text.h"

namespace vireo::engine_detail {

// The end of every case. The step and pass forms return the step's text. The fast form
// counts the pass, leaves when the budget is spent or nothing is present at the next PC,
// and otherwise goes on with the next instruction, so that each case has its own copy of
// the loop's tail with its cycle count built in.
#define VIREO_END(ending)                                               \
    if constexpr (F != Form::Fast) {                                    \
        return ending;                                                  \
    } else {                                                            \
        const FastStep done_ = ending;                                  \
        cycles += done_.cycles;                                         \
        if (--left == 0 || !m.bus.present[done_.nextPc]) [[unlikely]] { \
            VIREO_LEAVE_AFTER(done_)                                    \
        }                                                               \
        pc = done_.nextPc;                                              \
        continue;                                                       \
    }
// The fast loop leaves after the pass whose instruction ended with `done`.
#define VIREO_LEAVE_AFTER(done)                                                             \
    return leaveAfterPass(m, pc, opcode, operand, (done).nextPc, (done).cycles, (done).end, \
                          FastTotals{cycles, limit - left});
// An instruction that the fast and pass forms leave to the full pass: the fast loop
// leaves before it; the pass form hands the whole pass over, so that its own path calls
// nothing out of line.
#define VIREO_TO_FULL_PASS()                                 \
    if constexpr (F == Form::Fast) {                         \
        return leaveBeforePass(m, pc, cycles, limit - left); \
    } else if constexpr (F == Form::Pass) {                  \
        return runFullPass(m, settings, TraceText{});        \
    }

// clang-format off
#define VIREO_OP(op, ...)                 \
    case op: {                            \
        beginStep<op, F>(m, pc, operand); \
        __VA_ARGS__;                      \
        VIREO_END((advance<op, F>(m, pc))) \
    }
#define VIREO_JUMP(op, target)               \
    case op: {                               \
        beginStep<op, F>(m, pc, operand); \
        VIREO_END((jumpTo<op, F>(m, (target)))) \
    }
#define VIREO_BRANCH(op, condition)                             \
    case op: {                                                  \
        beginStep<op, F>(m, pc, operand);                    \
        VIREO_END((branchIf<op, F>(m, pc, (condition), operand))) \
    }
#define VIREO_BRANCH_INDIRECT(op, condition)                            \
    case op: {                                                          \
        beginStep<op, F>(m, pc, operand);                            \
        VIREO_END((branchIndirectIf<op, F>(m, pc, (condition), operand))) \
    }
// A write to the terminal's channel needs the run loop: the fast loop collects its value
// while it has room for it, and otherwise leaves after its pass.
#define VIREO_SEND(op, channelOperand, value)                                             \
    case op: {                                                                            \
        beginStep<op, F>(m, pc, operand);                                                 \
        if constexpr (F == Form::Fast) {                                                  \
            if (writesTerminal(m.io, (channelOperand))) [[unlikely]] {                    \
                const FastStep sent_ = send<op, F>(m, pc, (channelOperand), (value));     \
                cycles += sent_.cycles;                                                   \
                if (--left == 0 || writeRoom == 0 || !m.bus.present[sent_.nextPc]) {      \
                    VIREO_LEAVE_AFTER(sent_)                                              \
                }                                                                         \
                --writeRoom;                                                              \
                m.events.terminalWrites[static_cast<std::size_t>(                         \
                    m.events.terminalWriteCount++)] = m.io.channelValue[kTerminalChannel]; \
                pc = sent_.nextPc;                                                        \
                continue;                                                                 \
            }                                                                             \
        }                                                                                 \
        VIREO_END((send<op, F>(m, pc, (channelOperand), (value))))                        \
    }
// RCVA..RCVY: taking a byte from the keyboard queue may call out of line.
#define VIREO_RECEIVE(op, reg)                                              \
    case op: {                                                              \
        if constexpr (F == Form::Pass) return runFullPass(m, settings, TraceText{}); \
        beginStep<op, F>(m, pc, operand);                                   \
        loadRegister(cpu, (reg), receiveFromChannel(m, operand));           \
        VIREO_END((advance<op, F>(m, pc)))                                  \
    }
// Opcodes the fast and pass forms leave to the full pass; `execution` gives the step's
// text.
#define VIREO_SLOW_OP(op, execution)                        \
    case op: {                                              \
        VIREO_TO_FULL_PASS()                                \
        if constexpr (F == Form::Step) {                    \
            beginStep<op, F>(m, pc, operand);               \
            return execution;                               \
        }                                                   \
    }

// The step and pass forms execute the instruction of the two words given. The fast form
// fetches and executes instructions from `pc` on, at most `limit` of them (at least one; a
// word is present at `pc`), collects up to `writeRoom` terminal writes (see VIREO_SEND),
// and leaves as described at VIREO_END.
template <Form F>
VIREO_ALWAYS_INLINE DispatchResult<F> executeInstruction(Machine& m, const Settings& settings,
                                                         Word pc, Word opcode, Word operand,
                                                         [[maybe_unused]] int limit,
                                                         [[maybe_unused]] int writeRoom = 0) {
    MachineState& cpu = m.cpu;
    MemoryBus& bus = m.bus;
    [[maybe_unused]] std::uint32_t cycles = 0;
    [[maybe_unused]] int left = limit;
    for (;;) {
    if constexpr (F == Form::Fast) opcode = bus.memory[pc];
    switch (opcode) {
        VIREO_OP(0x00, (void)0)  // NOP
        // Loads: direct, immediate, indirect.
        VIREO_OP(0x01, loadRegister(cpu, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x02, loadRegister(cpu, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x03, loadRegister(cpu, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x04, loadRegister(cpu, cpu.Y, readWord(bus, operand)))
        VIREO_OP(0x05, loadRegister(cpu, cpu.A, operand))
        VIREO_OP(0x06, loadRegister(cpu, cpu.B, operand))
        VIREO_OP(0x07, loadRegister(cpu, cpu.X, operand))
        VIREO_OP(0x08, loadRegister(cpu, cpu.Y, operand))
        VIREO_OP(0x09, loadFrom(m, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x0A, loadFrom(m, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x0B, loadFrom(m, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x0C, loadFrom(m, cpu.Y, readWord(bus, operand)))
        // Stores, moves and exchanges, direct.
        VIREO_OP(0x0D, writeWord(bus, operand, cpu.A))
        VIREO_OP(0x0E, writeWord(bus, operand, cpu.B))
        VIREO_OP(0x0F, writeWord(bus, operand, cpu.X))
        VIREO_OP(0x10, writeWord(bus, operand, cpu.Y))
        VIREO_OP(0x11, writeWord(bus, operand, statusForStep(cpu)))
        VIREO_OP(0x12, moveToMemory(m, cpu.A, operand))
        VIREO_OP(0x13, moveToMemory(m, cpu.B, operand))
        VIREO_OP(0x14, moveToMemory(m, cpu.X, operand))
        VIREO_OP(0x15, moveToMemory(m, cpu.Y, operand))
        VIREO_OP(0x16, exchangeWithMemory(m, cpu.A, operand))
        VIREO_OP(0x17, exchangeWithMemory(m, cpu.B, operand))
        VIREO_OP(0x18, exchangeWithMemory(m, cpu.X, operand))
        VIREO_OP(0x19, exchangeWithMemory(m, cpu.Y, operand))
        // Arithmetic and logic.
        VIREO_OP(0x1A, addToA(cpu, cpu.B))
        VIREO_OP(0x1B, subtractFromA(cpu, cpu.B))
        VIREO_OP(0x1C, addToA(cpu, operand))
        VIREO_OP(0x1D, subtractFromA(cpu, operand))
        VIREO_OP(0x1E, cpu.A &= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x1F, cpu.A |= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x20, cpu.A = static_cast<Word>(~cpu.A); setZero(cpu, cpu.A))
        VIREO_OP(0x21, cpu.A ^= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(0x22, shiftLeft(cpu))
        VIREO_OP(0x23, shiftRight(cpu))
        VIREO_OP(0x24, rotateLeft(cpu))
        VIREO_OP(0x25, rotateLeftThroughCarry(cpu))
        VIREO_OP(0x26, rotateRight(cpu))
        VIREO_OP(0x27, rotateRightThroughCarry(cpu))
        // Register transfers.
        VIREO_OP(0x28, cpu.B = cpu.A)
        VIREO_OP(0x29, cpu.A = cpu.B)
        VIREO_OP(0x2A, cpu.X = cpu.A)
        VIREO_OP(0x2B, cpu.A = cpu.X)
        VIREO_OP(0x2C, cpu.Y = cpu.A)
        VIREO_OP(0x2D, cpu.A = cpu.Y)
        VIREO_OP(0x2E, cpu.A = statusForStep(cpu))
        // Increments and decrements.
        VIREO_OP(0x2F, incrementA(cpu))
        VIREO_OP(0x30, decrementA(cpu))
        VIREO_OP(0x31, incrementIndex(cpu, cpu.X))
        VIREO_OP(0x32, decrementIndex(cpu, cpu.X))
        VIREO_OP(0x33, incrementIndex(cpu, cpu.Y))
        VIREO_OP(0x34, decrementIndex(cpu, cpu.Y))
        // Flags.
        VIREO_OP(0x35, cpu.C = 0)
        VIREO_OP(0x36, cpu.E = cpu.G = cpu.L = cpu.Z = 0)
        VIREO_OP(0x37, cpu.RTS = 0; cpu.r = 0)
        VIREO_OP(0x38, cpu.S = 0)
        VIREO_OP(0x39, cpu.D = 0)
        VIREO_OP(0x3A, cpu.D = 1)
        // Jumps.
        VIREO_JUMP(0x3B, operand)
        VIREO_JUMP(0x3C, withIV(cpu, readWord(bus, operand)))
        VIREO_JUMP(0x3D, cpu.A)
        VIREO_JUMP(0x3E, cpu.B)
        VIREO_JUMP(0x3F, withIV(cpu, indexedAdd(operand, cpu.X)))
        VIREO_JUMP(0x40, withIV(cpu, indexedSubtract(operand, cpu.X)))
        VIREO_JUMP(0x41, withIV(cpu, indexedAdd(operand, cpu.Y)))
        VIREO_JUMP(0x42, withIV(cpu, indexedSubtract(operand, cpu.Y)))
        VIREO_JUMP(0x43, withIV(cpu, readWord(bus, cpu.A)))
        VIREO_JUMP(0x44, withIV(cpu, readWord(bus, cpu.B)))
        VIREO_JUMP(0x45, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.X))))
        VIREO_JUMP(0x46, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.X))))
        VIREO_JUMP(0x47, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.Y))))
        VIREO_JUMP(0x48, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.Y))))
        // Subroutine calls through the return register.
        case 0x49: {  // JSR
            beginStep<0x49, F>(m, pc, operand);
            cpu.IV = static_cast<Word>(pc + 2);
            saveReturnAddress(cpu, cpu.IV);
            VIREO_END((jumpTo<0x49, F>(m, operand)))
        }
        case 0x4A: {  // JSI
            beginStep<0x4A, F>(m, pc, operand);
            saveReturnAddress(cpu, static_cast<Word>(pc + 2));
            VIREO_END((jumpTo<0x4A, F>(m, withIV(cpu, readWord(bus, operand)))))
        }
        // Compares.
        VIREO_OP(0x4B, compareWords(cpu, cpu.A, operand))
        VIREO_OP(0x4C, compareWords(cpu, cpu.B, operand))
        VIREO_OP(0x4D, compareWords(cpu, cpu.X, operand))
        VIREO_OP(0x4E, compareWords(cpu, cpu.Y, operand))
        VIREO_OP(0x4F, compareWords(cpu, cpu.A, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x50, compareWords(cpu, cpu.B, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x51, compareWords(cpu, cpu.X, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x52, compareWords(cpu, cpu.Y, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0x53, compareWords(cpu, cpu.A, cpu.B))
        VIREO_OP(0x54, compareWords(cpu, cpu.A, cpu.X))
        VIREO_OP(0x55, compareWords(cpu, cpu.A, cpu.Y))
        // Branches.
        VIREO_BRANCH(0x56, cpu.E)
        VIREO_BRANCH(0x57, !cpu.E)
        VIREO_BRANCH_INDIRECT(0x58, cpu.E)
        VIREO_BRANCH_INDIRECT(0x59, !cpu.E)
        VIREO_BRANCH(0x5A, cpu.C)
        VIREO_BRANCH(0x5B, !cpu.C)
        VIREO_BRANCH(0x5C, cpu.S)
        // Returns.
        case 0x5D: {  // RTS
            beginStep<0x5D, F>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromSubroutine(cpu, note);
            VIREO_END((returnIf<0x5D, F>(m, pc, returned, note)))
        }
        case 0x5E: {  // RTI
            beginStep<0x5E, F>(m, pc, operand);
            TraceNote note;
            const bool returned = returnFromInterrupt(cpu, note);
            VIREO_END((returnIf<0x5E, F>(m, pc, returned, note)))
        }
        // Stack.
        VIREO_OP(0x5F, pushWord(m, cpu.A))
        VIREO_OP(0x60, popRegister(m, cpu.A))
        VIREO_OP(0x61, pushWord(m, cpu.RTS); cpu.r = 0)
        VIREO_OP(0x62, cpu.RTS = popWord(m); cpu.r = 1)
        VIREO_OP(0x63, pushWord(m, cpu.IRS); cpu.R = 0)
        VIREO_OP(0x64, cpu.IRS = popWord(m); cpu.R = 1)
        VIREO_OP(0x65, pushWord(m, operand))
        // Machine control.
        VIREO_SLOW_OP(0x66, executeReset<0x66>(m))
        VIREO_SLOW_OP(0x67, executeWait<0x67>(m, settings, pc))
        // Stores: indexed, indirect, indirect indexed.
        VIREO_OP(0x68, storeTo(m, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x69, storeTo(m, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x6A, storeTo(m, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x6B, storeTo(m, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x6C, storeTo(m, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x6D, storeTo(m, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x6E, storeTo(m, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x6F, storeTo(m, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x70, storeTo(m, cpu.A, readWord(bus, operand)))
        VIREO_OP(0x71, storeTo(m, cpu.B, readWord(bus, operand)))
        VIREO_OP(0x72, storeTo(m, cpu.X, readWord(bus, operand)))
        VIREO_OP(0x73, storeTo(m, cpu.Y, readWord(bus, operand)))
        VIREO_OP(0x74, storeTo(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x75, storeTo(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x76, storeTo(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x77, storeTo(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x78, storeTo(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x79, storeTo(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x7A, storeTo(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x7B, storeTo(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Loads: indexed, indirect indexed.
        VIREO_OP(0x7C, loadFrom(m, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x7D, loadFrom(m, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x7E, loadFrom(m, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(0x7F, loadFrom(m, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(0x80, loadFrom(m, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x81, loadFrom(m, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x82, loadFrom(m, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(0x83, loadFrom(m, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(0x84, loadFrom(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x85, loadFrom(m, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x86, loadFrom(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x87, loadFrom(m, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x88, loadFrom(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x89, loadFrom(m, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(0x8A, loadFrom(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(0x8B, loadFrom(m, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Branches on the compare and zero flags.
        VIREO_BRANCH(0x8C, greaterThan(cpu))
        VIREO_BRANCH(0x8D, greaterOrEqual(cpu))
        VIREO_BRANCH(0x8E, lessThan(cpu))
        VIREO_BRANCH(0x8F, lessOrEqual(cpu))
        VIREO_BRANCH(0x90, !cpu.L)
        VIREO_BRANCH(0x91, cpu.Z)
        VIREO_BRANCH(0x92, !cpu.Z)
        VIREO_OP(0x93, compareWords(cpu, cpu.X, cpu.Y, cpu.X == 0 && cpu.Y == 0))  // CPXY
        // I/O channels.
        VIREO_SEND(0x94, operand, cpu.A)
        VIREO_SEND(0x95, operand, cpu.B)
        VIREO_SEND(0x96, operand, cpu.X)
        VIREO_SEND(0x97, operand, cpu.Y)
        VIREO_RECEIVE(0x98, cpu.A)
        VIREO_RECEIVE(0x99, cpu.B)
        VIREO_RECEIVE(0x9A, cpu.X)
        VIREO_RECEIVE(0x9B, cpu.Y)
        // B arithmetic and the other stack registers.
        VIREO_OP(0x9C, incrementB(cpu))
        VIREO_OP(0x9D, decrementB(cpu))
        VIREO_OP(0x9E, pushWord(m, cpu.B))
        VIREO_OP(0x9F, popRegister(m, cpu.B))
        VIREO_OP(0xA0, pushWord(m, cpu.X))
        VIREO_OP(0xA1, popRegister(m, cpu.X))
        VIREO_OP(0xA2, pushWord(m, cpu.Y))
        VIREO_OP(0xA3, popRegister(m, cpu.Y))
        VIREO_JUMP(0xA4, cpu.X)
        VIREO_JUMP(0xA5, cpu.Y)
        VIREO_OP(0xA6, cpu.X = cpu.B)
        VIREO_OP(0xA7, cpu.B = cpu.X)
        VIREO_OP(0xA8, cpu.Y = cpu.B)
        VIREO_OP(0xA9, cpu.B = cpu.Y)
        VIREO_OP(0xAA, cpu.Y = cpu.X)
        VIREO_OP(0xAB, cpu.X = cpu.Y)
        VIREO_OP(0xAC, addToA(cpu, 16))
        VIREO_OP(0xAD, subtractFromA(cpu, 16))
        VIREO_OP(0xAE, incrementMemory(m, operand))
        VIREO_OP(0xAF, decrementMemory(m, operand))
        VIREO_OP(0xB0, cpu.SP = readWord(bus, kStackBase))  // RSP
        VIREO_OP(0xB1, cpu.A = reverseDigits(cpu.A))        // RVD
        VIREO_OP(0xB2, cpu.A = swapBytes(cpu.A))            // SWN
        // Arithmetic with memory operands: IV takes the operand value.
        VIREO_OP(0xB3, addToA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0xB4, subtractFromA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(0xB5, addToA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        VIREO_OP(0xB6, subtractFromA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        // Subroutine calls through the stack.
        case 0xB7: {  // JSPH
            beginStep<0xB7, F>(m, pc, operand);
            pushReturnAddress(m, static_cast<Word>(pc + 2));
            VIREO_END((jumpTo<0xB7, F>(m, operand)))
        }
        case 0xB8: {  // RSPOP
            beginStep<0xB8, F>(m, pc, operand);
            cpu.r = 0;
            VIREO_END((jumpTo<0xB8, F>(m, popWord(m))))
        }
        VIREO_OP(0xB9, cpu.C = 1)
        VIREO_OP(0xBA, cpu.U1 = 1)
        VIREO_OP(0xBB, cpu.U1 = 0)
        VIREO_OP(0xBC, cpu.U2 = 1)
        VIREO_OP(0xBD, cpu.U2 = 0)
        VIREO_BRANCH(0xBE, cpu.U1)
        VIREO_BRANCH(0xBF, !cpu.U1)
        VIREO_BRANCH(0xC0, cpu.U2)
        VIREO_BRANCH(0xC1, !cpu.U2)
        VIREO_OP(0xC2, pushWord(m, statusForStep(cpu)))                 // PSHS
        VIREO_SEND(0xC3, kTerminalChannel, operand)  // SNDN
        VIREO_SLOW_OP(0xFE, executeBreak<0xFE>(m, pc))
        VIREO_SLOW_OP(0xFF, executeHalt<0xFF>(m, pc))
        default:
            VIREO_TO_FULL_PASS()
            if constexpr (F == Form::Step) return executeInvalid(m, pc, opcode, operand);
    }
    }
}

#undef VIREO_OP
#undef VIREO_JUMP
#undef VIREO_BRANCH
#undef VIREO_BRANCH_INDIRECT
#undef VIREO_SEND
#undef VIREO_END
#undef VIREO_LEAVE_AFTER
#undef VIREO_TO_FULL_PASS
#undef VIREO_RECEIVE
#undef VIREO_SLOW_OP
#undef VIREO_ALWAYS_INLINE
// clang-format on

}  // namespace vireo::engine_detail
