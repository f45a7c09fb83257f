// Helpers for the core tests: a machine as start-up leaves it, flags written as text,
// and a field-by-field comparison of two machines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/machine.h"

namespace vireo::test {

// A machine after initialiseMachine and resetCpu, as a run starts it.
inline std::unique_ptr<Machine> startedMachine() {
    auto machine = std::make_unique<Machine>();
    initialiseMachine(*machine);
    resetCpu(*machine);
    return machine;
}

// Flags as space-separated names: "Z D S G L E C r R U1 U2".
inline void setFlags(MachineState& cpu, const std::string& flags) {
    cpu.U2 = cpu.U1 = cpu.Z = cpu.D = cpu.S = cpu.G = cpu.L = cpu.E = cpu.C = cpu.r = cpu.R = 0;
    std::istringstream in(flags);
    std::string name;
    while (in >> name) {
        if (name == "U2") cpu.U2 = 1;
        else if (name == "U1") cpu.U1 = 1;
        else if (name == "Z") cpu.Z = 1;
        else if (name == "D") cpu.D = 1;
        else if (name == "S") cpu.S = 1;
        else if (name == "G") cpu.G = 1;
        else if (name == "L") cpu.L = 1;
        else if (name == "E") cpu.E = 1;
        else if (name == "C") cpu.C = 1;
        else if (name == "r") cpu.r = 1;
        else if (name == "R") cpu.R = 1;
        else ADD_FAILURE() << "unknown flag " << name;
    }
}

// The set flags in the same notation and a fixed order.
inline std::string flagText(const MachineState& cpu) {
    std::string out;
    auto add = [&out](bool set, const char* name) {
        if (!set) return;
        if (!out.empty()) out += ' ';
        out += name;
    };
    add(cpu.Z, "Z");
    add(cpu.D, "D");
    add(cpu.S, "S");
    add(cpu.G, "G");
    add(cpu.L, "L");
    add(cpu.E, "E");
    add(cpu.C, "C");
    add(cpu.r, "r");
    add(cpu.R, "R");
    add(cpu.U1, "U1");
    add(cpu.U2, "U2");
    return out;
}

inline std::string normalisedFlags(const std::string& flags) {
    MachineState cpu;
    setFlags(cpu, flags);
    return flagText(cpu);
}

// Every field a program, the log or a view can observe, with its name on a mismatch.
inline void expectSameMachine(const Machine& a, const Machine& b, const std::string& context) {
    const MachineState& x = a.cpu;
    const MachineState& y = b.cpu;
#define VIREO_SAME(field) EXPECT_EQ(x.field, y.field) << context << ": " #field
    VIREO_SAME(PC); VIREO_SAME(A); VIREO_SAME(B); VIREO_SAME(X); VIREO_SAME(Y);
    VIREO_SAME(SP); VIREO_SAME(RTS); VIREO_SAME(IRS); VIREO_SAME(SI); VIREO_SAME(I1);
    VIREO_SAME(I2); VIREO_SAME(IV); VIREO_SAME(MC); VIREO_SAME(TA); VIREO_SAME(TB);
    VIREO_SAME(TCN); VIREO_SAME(U2); VIREO_SAME(U1); VIREO_SAME(Z); VIREO_SAME(D);
    VIREO_SAME(S); VIREO_SAME(G); VIREO_SAME(L); VIREO_SAME(E); VIREO_SAME(C); VIREO_SAME(r);
    VIREO_SAME(R); VIREO_SAME(totalCycles); VIREO_SAME(halted); VIREO_SAME(stopReason);
    VIREO_SAME(instructionDone); VIREO_SAME(pcLoaded); VIREO_SAME(hasOperand);
    VIREO_SAME(instructionCycles); VIREO_SAME(instructionAddress);
    VIREO_SAME(calculatedAddress); VIREO_SAME(calculatesAddress); VIREO_SAME(branchTaken);
    VIREO_SAME(compareDone); VIREO_SAME(waitSeen); VIREO_SAME(interruptEntered);
    VIREO_SAME(pendingInterrupt); VIREO_SAME(pendingKind); VIREO_SAME(pendingValue);
#undef VIREO_SAME
    EXPECT_EQ(a.io.channelValue, b.io.channelValue) << context;
    EXPECT_EQ(a.io.channelWritten, b.io.channelWritten) << context;
    EXPECT_EQ(a.io.lastChannel, b.io.lastChannel) << context;
    EXPECT_EQ(a.input.bytes, b.input.bytes) << context;
    EXPECT_EQ(a.events.interruptCount, b.events.interruptCount) << context;
    EXPECT_EQ(a.events.buzzerPulses, b.events.buzzerPulses) << context;
    EXPECT_TRUE(a.bus.memory == b.bus.memory) << context << ": memory differs";
}

}  // namespace vireo::test
