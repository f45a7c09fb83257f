// The instruction dispatch, included by core/engine.cpp only. Every opcode has its own
// case, named by its mnemonic (`Op`), into which the opcode table's length, cycles, trace
// flag and mnemonic are built as constants; the instruction families' inline functions do
// the work. The three forms of the dispatch (step, pass, fast) are described in
// core/dispatch_forms.h.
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
#include "core/watched_bus.h"

namespace vireo::engine_detail {

// The end of every case. The step and pass forms return the step's text. The fast form
// counts the pass, leaves when the budget is spent or it must leave before the next PC
// (leavesBefore), and otherwise goes on with the next instruction, so that each case has
// its own copy of the loop's tail with its cycle count built in.
#define VIREO_END(ending)                                                       \
    if constexpr (F != Form::Fast) {                                            \
        return ending;                                                          \
    } else {                                                                    \
        const FastStep done_ = ending;                                          \
        cycles += done_.cycles;                                                 \
        if (--left == 0 || leavesBefore<Armed>(m, done_.nextPc)) [[unlikely]] { \
            VIREO_LEAVE_AFTER(done_)                                            \
        }                                                                       \
        pc = done_.nextPc;                                                      \
        continue;                                                               \
    }
// The fast loop leaves after the pass whose instruction ended with `done`.
#define VIREO_LEAVE_AFTER(done)                                                             \
    if constexpr (Armed) keepHistory(m, limit - left);                                      \
    return leaveAfterPass(m, pc, opcode, operand, (done).nextPc, (done).cycles, (done).end, \
                          FastTotals{cycles, limit - left});
// An instruction that the fast and pass forms leave to the full pass: the fast loop
// leaves before it; the pass form hands the whole pass over, so that its own path calls
// nothing out of line.
#define VIREO_TO_FULL_PASS()                                 \
    if constexpr (F == Form::Fast) {                         \
        if constexpr (Armed) keepHistory(m, limit - left);   \
        return leaveBeforePass(m, pc, cycles, limit - left); \
    } else if constexpr (F == Form::Pass) {                  \
        return runFullPass(m, settings, TraceText{});        \
    }

// clang-format off
#define VIREO_OP(name, ...)                      \
    case Op::name: {                             \
        beginStep<Op::name, F>(m, pc, operand);  \
        __VA_ARGS__;                             \
        VIREO_END((advance<Op::name, F>(m, pc))) \
    }
// A case whose next PC comes from `target` instead of the following instruction. The target
// expression sits inside the ending, so it is evaluated after beginStep. Any memory read in it, as
// for JTI or JIAX, goes through `bus` like the case's other accesses, and any withIV in it sets IV
// at that point. In the fast form the ending is evaluated once into done_, so the target is read
// only once.
#define VIREO_JUMP(name, target)                      \
    case Op::name: {                                  \
        beginStep<Op::name, F>(m, pc, operand);       \
        VIREO_END((jumpTo<Op::name, F>(m, (target)))) \
    }
// A conditional case. `condition` is evaluated once, after beginStep, as an argument of branchIf,
// which also receives pc and operand to build the step's ending. The condition reads only flags
// already in cpu: BGT after CPAN sees the flags that compare left.
#define VIREO_BRANCH(name, condition)                                   \
    case Op::name: {                                                    \
        beginStep<Op::name, F>(m, pc, operand);                         \
        VIREO_END((branchIf<Op::name, F>(m, pc, (condition), operand))) \
    }
// Like VIREO_BRANCH, but branchIndirectIf also receives `bus`, the only branch helper here that
// does. Any memory read it makes therefore goes through the same plain or watched bus as the
// instruction's other accesses.
#define VIREO_BRANCH_INDIRECT(name, condition)                                       \
    case Op::name: {                                                                 \
        beginStep<Op::name, F>(m, pc, operand);                                      \
        VIREO_END((branchIndirectIf<Op::name, F>(m, bus, pc, (condition), operand))) \
    }
// A write to the terminal's channel needs the run loop: the fast loop collects its value
// while it has room for it, and otherwise leaves after its pass.
#define VIREO_SEND(name, channelOperand, value)                                              \
    case Op::name: {                                                                         \
        beginStep<Op::name, F>(m, pc, operand);                                              \
        if constexpr (F == Form::Fast) {                                                     \
            if (writesTerminal(m.io, (channelOperand))) [[unlikely]] {                       \
                const FastStep sent_ = send<Op::name, F>(m, pc, (channelOperand), (value));  \
                cycles += sent_.cycles;                                                      \
                if (--left == 0 || writeRoom == 0 || leavesBefore<Armed>(m, sent_.nextPc)) { \
                    VIREO_LEAVE_AFTER(sent_)                                                 \
                }                                                                            \
                --writeRoom;                                                                 \
                m.events.terminalWrites[static_cast<std::size_t>(                            \
                    m.events.terminalWriteCount++)] = m.io.channelValue[kTerminalChannel];   \
                pc = sent_.nextPc;                                                           \
                continue;                                                                    \
            }                                                                                \
        }                                                                                    \
        VIREO_END((send<Op::name, F>(m, pc, (channelOperand), (value))))                     \
    }
// RCVA..RCVY: taking a byte from the keyboard queue may call out of line.
#define VIREO_RECEIVE(name, reg)                                                     \
    case Op::name: {                                                                 \
        if constexpr (F == Form::Pass) return runFullPass(m, settings, TraceText{}); \
        beginStep<Op::name, F>(m, pc, operand);                                      \
        loadRegister(cpu, (reg), receiveFromChannel(m, operand));                    \
        VIREO_END((advance<Op::name, F>(m, pc)))                                     \
    }
// Opcodes the fast and pass forms leave to the full pass; `execution` gives the step's
// text.
#define VIREO_SLOW_OP(name, execution)              \
    case Op::name: {                                \
        VIREO_TO_FULL_PASS()                        \
        if constexpr (F == Form::Step) {            \
            beginStep<Op::name, F>(m, pc, operand); \
            return execution;                       \
        }                                           \
    }

// The step and pass forms execute the instruction of the two words given. The fast form
// fetches and executes instructions from `pc` on, at most `limit` of them (at least one; a
// word is present at `pc`), collects up to `writeRoom` terminal writes (see VIREO_SEND),
// and leaves as described at VIREO_END. Armed (the step and fast forms only), the
// instructions read and write memory through the watched bus, and the fast form keeps the
// history and leaves before a breakpoint.
template <Form F, bool Armed = false>
VIREO_ALWAYS_INLINE DispatchResult<F> executeInstruction(Machine& m, const Settings& settings,
                                                         Word pc, Word opcode, Word operand,
                                                         [[maybe_unused]] int limit,
                                                         [[maybe_unused]] int writeRoom = 0) {
    // An armed pass form is rejected at compile time, so no caller can instantiate one; the armed
    // step and armed fast forms remain allowed.
    static_assert(!Armed || F != Form::Pass, "an armed single pass is the full pass");
    // Every case reads and writes registers through this reference to m.cpu. Each change is
    // therefore already in the machine when a case returns or continues, and there is no local
    // copy to write back.
    MachineState& cpu = m.cpu;
    // Only the fast form uses this. Each finished instruction adds the cycles of its ending here
    // (in VIREO_END and VIREO_SEND), and the total leaves through FastTotals.
    [[maybe_unused]] std::uint32_t cycles = 0;
    // The fast form's remaining budget. It is decremented as each instruction finishes, before the
    // leave test, so limit - left counts the finished instructions including the one just done.
    // With limit 3, the third instruction brings left to 0 and the loop leaves reporting 3. On
    // leaving before an instruction, as VIREO_TO_FULL_PASS does, limit - left excludes that
    // instruction. VIREO_SEND also tests writeRoom: a terminal write with no room left ends the
    // loop after its pass, without storing the value in terminalWrites.
    [[maybe_unused]] int left = limit;
    // Armed selects the bus type. Every readWord, writeWord and helper given `bus` in the cases
    // goes through this one object, so arming changes all data accesses together without touching
    // the cases. It is built once, from the starting pc, left and limit.
    BusFor<Armed> bus = busFor<Armed>(m, pc, left, limit);
    // Computed once before the loop. The armed fast form passes it, with left, to recordHistoryAt
    // on each round, and calls keepHistory with limit - left when it leaves.
    [[maybe_unused]] const int history = historyBase<Armed>(m, limit);
    // Only the fast form goes round: its endings `continue` this loop, because a continue inside
    // the switch applies to the enclosing for. Every step and pass case returns on the first
    // round. No case ends with break, which would only leave the switch and start another round at
    // the same pc.
    for (;;) {
    // The fast form fetches the opcode itself from m.bus.memory at the current pc, not through
    // `bus`, so the fetch is not a bus access. The step and pass forms keep the opcode their
    // caller passed.
    if constexpr (F == Form::Fast) opcode = m.bus.memory[pc];
    // The armed fast form records each pc before its instruction runs, at a place given by the
    // history base and the budget still left.
    if constexpr (F == Form::Fast && Armed) recordHistoryAt(m, history, left, pc);
    // Each case starts with beginStep, except where a form leaves first: the pass form of
    // VIREO_RECEIVE, every form of VIREO_SLOW_OP except the step form, and default. An instruction
    // handed over therefore starts nothing here.
    switch (opcode) {
        // The empty action (void)0 leaves NOP with only beginStep and advance, so its cycles and
        // length come from its table entry like every other case.
        VIREO_OP(NOP, (void)0)
        // Loads: direct, immediate, indirect.
        VIREO_OP(LDA, loadRegister(cpu, cpu.A, readWord(bus, operand)))
        VIREO_OP(LDB, loadRegister(cpu, cpu.B, readWord(bus, operand)))
        VIREO_OP(LDX, loadRegister(cpu, cpu.X, readWord(bus, operand)))
        VIREO_OP(LDY, loadRegister(cpu, cpu.Y, readWord(bus, operand)))
        VIREO_OP(LDAN, loadRegister(cpu, cpu.A, operand))
        VIREO_OP(LDBN, loadRegister(cpu, cpu.B, operand))
        VIREO_OP(LDXN, loadRegister(cpu, cpu.X, operand))
        VIREO_OP(LDYN, loadRegister(cpu, cpu.Y, operand))
        VIREO_OP(LDAI, loadFrom(cpu, bus, cpu.A, readWord(bus, operand)))
        VIREO_OP(LDBI, loadFrom(cpu, bus, cpu.B, readWord(bus, operand)))
        VIREO_OP(LDXI, loadFrom(cpu, bus, cpu.X, readWord(bus, operand)))
        VIREO_OP(LDYI, loadFrom(cpu, bus, cpu.Y, readWord(bus, operand)))
        // Stores, moves and exchanges, direct.
        VIREO_OP(STA, writeWord(bus, operand, cpu.A))
        VIREO_OP(STB, writeWord(bus, operand, cpu.B))
        VIREO_OP(STX, writeWord(bus, operand, cpu.X))
        VIREO_OP(STY, writeWord(bus, operand, cpu.Y))
        VIREO_OP(STS, writeWord(bus, operand, statusForStep(cpu)))
        VIREO_OP(MOVA, moveToMemory(cpu, bus, cpu.A, operand))
        VIREO_OP(MOVB, moveToMemory(cpu, bus, cpu.B, operand))
        VIREO_OP(MOVX, moveToMemory(cpu, bus, cpu.X, operand))
        VIREO_OP(MOVY, moveToMemory(cpu, bus, cpu.Y, operand))
        VIREO_OP(SWA, exchangeWithMemory(cpu, bus, cpu.A, operand))
        VIREO_OP(SWB, exchangeWithMemory(cpu, bus, cpu.B, operand))
        VIREO_OP(SWX, exchangeWithMemory(cpu, bus, cpu.X, operand))
        VIREO_OP(SWY, exchangeWithMemory(cpu, bus, cpu.Y, operand))
        // Arithmetic and logic.
        VIREO_OP(ADD, addToA(cpu, cpu.B))
        VIREO_OP(SUB, subtractFromA(cpu, cpu.B))
        VIREO_OP(ADN, addToA(cpu, operand))
        VIREO_OP(SUN, subtractFromA(cpu, operand))
        VIREO_OP(AND, cpu.A &= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(OR, cpu.A |= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(NGT, cpu.A = static_cast<Word>(~cpu.A); setZero(cpu, cpu.A))
        VIREO_OP(XOR, cpu.A ^= cpu.B; setZero(cpu, cpu.A))
        VIREO_OP(SHL, shiftLeft(cpu))
        VIREO_OP(SHR, shiftRight(cpu))
        VIREO_OP(ROL, rotateLeft(cpu))
        VIREO_OP(RLC, rotateLeftThroughCarry(cpu))
        VIREO_OP(ROR, rotateRight(cpu))
        VIREO_OP(RRC, rotateRightThroughCarry(cpu))
        // Register transfers.
        VIREO_OP(TAB, cpu.B = cpu.A)
        VIREO_OP(TBA, cpu.A = cpu.B)
        VIREO_OP(TAX, cpu.X = cpu.A)
        VIREO_OP(TXA, cpu.A = cpu.X)
        VIREO_OP(TAY, cpu.Y = cpu.A)
        VIREO_OP(TYA, cpu.A = cpu.Y)
        VIREO_OP(TSA, cpu.A = statusForStep(cpu))
        // Increments and decrements.
        VIREO_OP(INC, incrementA(cpu))
        VIREO_OP(DEC, decrementA(cpu))
        VIREO_OP(INX, incrementIndex(cpu, cpu.X))
        VIREO_OP(DEX, decrementIndex(cpu, cpu.X))
        VIREO_OP(INY, incrementIndex(cpu, cpu.Y))
        VIREO_OP(DEY, decrementIndex(cpu, cpu.Y))
        // Flags.
        VIREO_OP(CLC, cpu.C = 0)
        VIREO_OP(CLE, cpu.E = cpu.G = cpu.L = cpu.Z = 0)
        VIREO_OP(CLR, cpu.RTS = 0; cpu.r = 0)
        VIREO_OP(CLS, cpu.S = 0)
        VIREO_OP(CID, cpu.D = 0)
        VIREO_OP(SID, cpu.D = 1)
        // Jumps.
        VIREO_JUMP(JMP, operand)
        VIREO_JUMP(JTI, withIV(cpu, readWord(bus, operand)))
        VIREO_JUMP(JTA, cpu.A)
        VIREO_JUMP(JTB, cpu.B)
        VIREO_JUMP(JAX, withIV(cpu, indexedAdd(operand, cpu.X)))
        VIREO_JUMP(JSX, withIV(cpu, indexedSubtract(operand, cpu.X)))
        VIREO_JUMP(JAY, withIV(cpu, indexedAdd(operand, cpu.Y)))
        VIREO_JUMP(JSY, withIV(cpu, indexedSubtract(operand, cpu.Y)))
        VIREO_JUMP(JIA, withIV(cpu, readWord(bus, cpu.A)))
        VIREO_JUMP(JIB, withIV(cpu, readWord(bus, cpu.B)))
        VIREO_JUMP(JIAX, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.X))))
        VIREO_JUMP(JISX, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.X))))
        VIREO_JUMP(JIAY, withIV(cpu, readWord(bus, indexedAdd(operand, cpu.Y))))
        VIREO_JUMP(JISY, withIV(cpu, readWord(bus, indexedSubtract(operand, cpu.Y))))
        // Subroutine calls through the return register.
        case Op::JSR: {
            beginStep<Op::JSR, F>(m, pc, operand);
            // Each instruction is two words (opcode and operand), so pc + 2 is the instruction
            // after the call; the cast keeps the sum in Word's range. JSR puts this return address
            // in IV, while JSI below gives IV the target word instead.
            cpu.IV = static_cast<Word>(pc + 2);
            // The return register receives the same value that IV now holds.
            saveReturnAddress(cpu, cpu.IV);
            // The target is the operand itself, so no memory is read to find it.
            VIREO_END((jumpTo<Op::JSR, F>(m, operand)))
        }
        case Op::JSI: {
            beginStep<Op::JSI, F>(m, pc, operand);
            // The return address is computed from pc before the target is read, and unlike JSR it
            // is not put in IV.
            saveReturnAddress(cpu, static_cast<Word>(pc + 2));
            // withIV makes IV the word read at operand. After JSI, IV therefore holds the address
            // the call went to, not the address it returns to.
            VIREO_END((jumpTo<Op::JSI, F>(m, withIV(cpu, readWord(bus, operand)))))
        }
        // Compares.
        VIREO_OP(CPAN, compareWords(cpu, cpu.A, operand))
        VIREO_OP(CPBN, compareWords(cpu, cpu.B, operand))
        VIREO_OP(CPXN, compareWords(cpu, cpu.X, operand))
        VIREO_OP(CPYN, compareWords(cpu, cpu.Y, operand))
        VIREO_OP(CPAI, compareWords(cpu, cpu.A, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(CPBI, compareWords(cpu, cpu.B, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(CPXI, compareWords(cpu, cpu.X, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(CPYI, compareWords(cpu, cpu.Y, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(CPB, compareWords(cpu, cpu.A, cpu.B))
        VIREO_OP(CPX, compareWords(cpu, cpu.A, cpu.X))
        VIREO_OP(CPY, compareWords(cpu, cpu.A, cpu.Y))
        // Branches.
        VIREO_BRANCH(BEQ, cpu.E)
        VIREO_BRANCH(BNE, !cpu.E)
        VIREO_BRANCH_INDIRECT(BEI, cpu.E)
        VIREO_BRANCH_INDIRECT(BNI, !cpu.E)
        VIREO_BRANCH(BCS, cpu.C)
        VIREO_BRANCH(BCC, !cpu.C)
        VIREO_BRANCH(BSO, cpu.S)
        // Returns.
        case Op::RTS: {
            beginStep<Op::RTS, F>(m, pc, operand);
            // A note local to this step. returnFromSubroutine fills it, and returnIf carries it
            // into the step's ending together with whether a return took place.
            TraceNote note;
            const bool returned = returnFromSubroutine(cpu, note);
            VIREO_END((returnIf<Op::RTS, F>(m, pc, returned, note)))
        }
        case Op::RTI: {
            beginStep<Op::RTI, F>(m, pc, operand);
            // Same shape as RTS, using the interrupt helper. enterInterrupt in interrupts.cpp is
            // where IRS takes PC and R is set.
            TraceNote note;
            const bool returned = returnFromInterrupt(cpu, note);
            VIREO_END((returnIf<Op::RTI, F>(m, pc, returned, note)))
        }
        // Stack.
        VIREO_OP(PSH, pushWord(cpu, bus, cpu.A))
        VIREO_OP(POP, popRegister(cpu, bus, cpu.A))
        VIREO_OP(PSHRT, pushWord(cpu, bus, cpu.RTS); cpu.r = 0)
        VIREO_OP(POPRT, cpu.RTS = popWord(cpu, bus); cpu.r = 1)
        VIREO_OP(PSHIR, pushWord(cpu, bus, cpu.IRS); cpu.R = 0)
        VIREO_OP(POPIR, cpu.IRS = popWord(cpu, bus); cpu.R = 1)
        VIREO_OP(PSHN, pushWord(cpu, bus, operand))
        // Machine control.
        VIREO_SLOW_OP(RESET, executeReset<Op::RESET>(m))
        VIREO_SLOW_OP(WAIT, executeWait<Op::WAIT>(m, settings, pc))
        // Stores: indexed, indirect, indirect indexed.
        VIREO_OP(STAAX, storeTo(cpu, bus, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(STAAY, storeTo(cpu, bus, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(STBAX, storeTo(cpu, bus, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(STBAY, storeTo(cpu, bus, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(STASX, storeTo(cpu, bus, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(STASY, storeTo(cpu, bus, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(STBSX, storeTo(cpu, bus, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(STBSY, storeTo(cpu, bus, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(STAI, storeTo(cpu, bus, cpu.A, readWord(bus, operand)))
        VIREO_OP(STBI, storeTo(cpu, bus, cpu.B, readWord(bus, operand)))
        VIREO_OP(STXI, storeTo(cpu, bus, cpu.X, readWord(bus, operand)))
        VIREO_OP(STYI, storeTo(cpu, bus, cpu.Y, readWord(bus, operand)))
        VIREO_OP(STAIAX, storeTo(cpu, bus, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(STAIAY, storeTo(cpu, bus, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(STBIAX, storeTo(cpu, bus, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(STBIAY, storeTo(cpu, bus, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(STAISX, storeTo(cpu, bus, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(STAISY, storeTo(cpu, bus, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(STBISX, storeTo(cpu, bus, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(STBISY, storeTo(cpu, bus, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Loads: indexed, indirect indexed.
        VIREO_OP(LDAAX, loadFrom(cpu, bus, cpu.A, indexedAdd(operand, cpu.X)))
        VIREO_OP(LDAAY, loadFrom(cpu, bus, cpu.A, indexedAdd(operand, cpu.Y)))
        VIREO_OP(LDBAX, loadFrom(cpu, bus, cpu.B, indexedAdd(operand, cpu.X)))
        VIREO_OP(LDBAY, loadFrom(cpu, bus, cpu.B, indexedAdd(operand, cpu.Y)))
        VIREO_OP(LDASX, loadFrom(cpu, bus, cpu.A, indexedSubtract(operand, cpu.X)))
        VIREO_OP(LDASY, loadFrom(cpu, bus, cpu.A, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(LDBSX, loadFrom(cpu, bus, cpu.B, indexedSubtract(operand, cpu.X)))
        VIREO_OP(LDBSY, loadFrom(cpu, bus, cpu.B, indexedSubtract(operand, cpu.Y)))
        VIREO_OP(LDAIAX, loadFrom(cpu, bus, cpu.A, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(LDAIAY, loadFrom(cpu, bus, cpu.A, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(LDBIAX, loadFrom(cpu, bus, cpu.B, indexedAdd(readWord(bus, operand), cpu.X)))
        VIREO_OP(LDBIAY, loadFrom(cpu, bus, cpu.B, indexedAdd(readWord(bus, operand), cpu.Y)))
        VIREO_OP(LDAISX, loadFrom(cpu, bus, cpu.A, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(LDAISY, loadFrom(cpu, bus, cpu.A, indexedSubtract(readWord(bus, operand), cpu.Y)))
        VIREO_OP(LDBISX, loadFrom(cpu, bus, cpu.B, indexedSubtract(readWord(bus, operand), cpu.X)))
        VIREO_OP(LDBISY, loadFrom(cpu, bus, cpu.B, indexedSubtract(readWord(bus, operand), cpu.Y)))
        // Branches on the compare and zero flags.
        VIREO_BRANCH(BGT, greaterThan(cpu))
        VIREO_BRANCH(BGE, greaterOrEqual(cpu))
        VIREO_BRANCH(BLT, lessThan(cpu))
        VIREO_BRANCH(BLE, lessOrEqual(cpu))
        VIREO_BRANCH(BNL, !cpu.L)
        VIREO_BRANCH(BZS, cpu.Z)
        VIREO_BRANCH(BZC, !cpu.Z)
        VIREO_OP(CPXY, compareWords(cpu, cpu.X, cpu.Y, cpu.X == 0 && cpu.Y == 0))
        // I/O channels.
        VIREO_SEND(SNDA, operand, cpu.A)
        VIREO_SEND(SNDB, operand, cpu.B)
        VIREO_SEND(SNDX, operand, cpu.X)
        VIREO_SEND(SNDY, operand, cpu.Y)
        VIREO_RECEIVE(RCVA, cpu.A)
        VIREO_RECEIVE(RCVB, cpu.B)
        VIREO_RECEIVE(RCVX, cpu.X)
        VIREO_RECEIVE(RCVY, cpu.Y)
        // B arithmetic and the other stack registers.
        VIREO_OP(INB, incrementB(cpu))
        VIREO_OP(DEB, decrementB(cpu))
        VIREO_OP(PSHB, pushWord(cpu, bus, cpu.B))
        VIREO_OP(POPB, popRegister(cpu, bus, cpu.B))
        VIREO_OP(PSHX, pushWord(cpu, bus, cpu.X))
        VIREO_OP(POPX, popRegister(cpu, bus, cpu.X))
        VIREO_OP(PSHY, pushWord(cpu, bus, cpu.Y))
        VIREO_OP(POPY, popRegister(cpu, bus, cpu.Y))
        VIREO_JUMP(JTX, cpu.X)
        VIREO_JUMP(JTY, cpu.Y)
        VIREO_OP(TBX, cpu.X = cpu.B)
        VIREO_OP(TXB, cpu.B = cpu.X)
        VIREO_OP(TBY, cpu.Y = cpu.B)
        VIREO_OP(TYB, cpu.B = cpu.Y)
        VIREO_OP(TXY, cpu.Y = cpu.X)
        VIREO_OP(TYX, cpu.X = cpu.Y)
        VIREO_OP(IN16, addToA(cpu, 16))
        VIREO_OP(DE16, subtractFromA(cpu, 16))
        VIREO_OP(INM, incrementMemory(cpu, bus, operand))
        VIREO_OP(DEM, decrementMemory(cpu, bus, operand))
        VIREO_OP(RSP, cpu.SP = readWord(bus, kStackBase))
        VIREO_OP(RVD, cpu.A = reverseDigits(cpu.A))
        VIREO_OP(SWN, cpu.A = swapBytes(cpu.A))
        // Arithmetic with memory operands: IV takes the operand value.
        VIREO_OP(ADM, addToA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(SUM, subtractFromA(cpu, withIV(cpu, readWord(bus, operand))))
        VIREO_OP(ADI, addToA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        VIREO_OP(SUI, subtractFromA(cpu, withIV(cpu, readWord(bus, readWord(bus, operand)))))
        // Subroutine calls through the stack.
        case Op::JSPH: {
            beginStep<Op::JSPH, F>(m, pc, operand);
            // Unlike JSR and JSI, the return address goes onto the stack through `bus`, so in an
            // armed run the push is a watched memory write.
            pushReturnAddress(cpu, bus, static_cast<Word>(pc + 2));
            VIREO_END((jumpTo<Op::JSPH, F>(m, operand)))
        }
        case Op::RSPOP: {
            beginStep<Op::RSPOP, F>(m, pc, operand);
            // r is cleared before the pop, as CLR and PSHRT also clear it, while POPRT sets it.
            cpu.r = 0;
            // popWord runs inside the ending, after beginStep, and its result becomes the new PC;
            // no return address is saved.
            VIREO_END((jumpTo<Op::RSPOP, F>(m, popWord(cpu, bus))))
        }
        // SEC sets C, the counterpart of CLC. SU1/CU1 and SU2/CU2 do the same for U1 and U2, which
        // B1S through B2C test.
        VIREO_OP(SEC, cpu.C = 1)
        VIREO_OP(SU1, cpu.U1 = 1)
        VIREO_OP(CU1, cpu.U1 = 0)
        VIREO_OP(SU2, cpu.U2 = 1)
        VIREO_OP(CU2, cpu.U2 = 0)
        VIREO_BRANCH(B1S, cpu.U1)
        VIREO_BRANCH(B1C, !cpu.U1)
        VIREO_BRANCH(B2S, cpu.U2)
        VIREO_BRANCH(B2C, !cpu.U2)
        VIREO_OP(PSHS, pushWord(cpu, bus, statusForStep(cpu)))
        VIREO_SEND(SNDN, kTerminalChannel, operand)
        VIREO_SLOW_OP(BRK, executeBreak<Op::BRK>(m, pc))
        VIREO_SLOW_OP(HLT, executeHalt<Op::HLT>(m, pc))
        default:
            // Any opcode without a case. The fast form leaves before it, so limit - left does not
            // count it. The pass form hands the whole pass over. Only the step form executes it,
            // through executeInvalid with the raw opcode and operand.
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
