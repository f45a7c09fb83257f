// Helpers for the core tests: a machine as start-up leaves it, and flags written as text.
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

}  // namespace vireo::test
