// The registers and flags the debugger names: as the register panel and the status line
// show them, read and set as the r command does.
#include <array>

#include "core/io_channels.h"
#include "frontend/debugger_expression.h"

namespace vireo {

namespace {

// A name as the register panel and status line show it, paired with its id.
struct RegisterEntry {
    std::string_view name;
    RegisterId id;
};

// Entries follow the RegisterId order, one per enumerator, so registerName can index by id. A new
// enumerator needs its entry at the same place and the size raised.
constexpr std::array<RegisterEntry, 25> kRegisters{{
    {"A", RegisterId::A},         {"B", RegisterId::B},     {"X", RegisterId::X},
    {"Y", RegisterId::Y},         {"PC", RegisterId::PC},   {"SP", RegisterId::SP},
    {"RTS", RegisterId::RTS},     {"IRS", RegisterId::IRS}, {"TA", RegisterId::TA},
    {"TB", RegisterId::TB},       {"TCN", RegisterId::TCN}, {"IV", RegisterId::IV},
    {"I1", RegisterId::I1},       {"I2", RegisterId::I2},   {"U2", RegisterId::U2},
    {"U1", RegisterId::U1},       {"Z", RegisterId::Z},     {"D", RegisterId::D},
    {"S", RegisterId::S},         {"G", RegisterId::G},     {"L", RegisterId::L},
    {"E", RegisterId::E},         {"C", RegisterId::C},     {"r", RegisterId::Return},
    {"R", RegisterId::Interrupt},
}};

}  // namespace

// A linear scan with exact comparison: "r" and "R" are separate flags, and "pc" finds nothing. It
// is the caller's job to try an upper-case form.
bool findRegister(std::string_view name, RegisterId& id) {
    for (const RegisterEntry& entry : kRegisters) {
        if (entry.name == name) {
            id = entry.id;
            return true;
        }
    }
    return false;
}

// Indexes the table directly, relying on its order matching the enum.
std::string_view registerName(RegisterId id) {
    return kRegisters[static_cast<std::size_t>(id)].name;
}

// Relies on the enum order: U2 and every enumerator after it are flags, and those before it are
// registers.
bool isFlag(RegisterId id) { return id >= RegisterId::U2; }

// Only reads the CPU state and changes nothing, so a condition can call it each time its
// breakpoint is reached.
Word registerValue(const Machine& machine, RegisterId id) {
    const MachineState& cpu = machine.cpu;
    switch (id) {
        case RegisterId::A: return cpu.A;
        case RegisterId::B: return cpu.B;
        case RegisterId::X: return cpu.X;
        case RegisterId::Y: return cpu.Y;
        case RegisterId::PC: return cpu.PC;
        case RegisterId::SP: return cpu.SP;
        case RegisterId::RTS: return cpu.RTS;
        case RegisterId::IRS: return cpu.IRS;
        case RegisterId::TA: return cpu.TA;
        case RegisterId::TB: return cpu.TB;
        case RegisterId::TCN: return cpu.TCN;
        case RegisterId::IV: return cpu.IV;
        case RegisterId::I1: return cpu.I1;
        case RegisterId::I2: return cpu.I2;
        case RegisterId::U2: return cpu.U2;
        case RegisterId::U1: return cpu.U1;
        case RegisterId::Z: return cpu.Z;
        case RegisterId::D: return cpu.D;
        case RegisterId::S: return cpu.S;
        case RegisterId::G: return cpu.G;
        case RegisterId::L: return cpu.L;
        case RegisterId::E: return cpu.E;
        case RegisterId::C: return cpu.C;
        case RegisterId::Return: return cpu.r;
        case RegisterId::Interrupt: return cpu.R;
    }
    return 0;
}

// Registers take the full 16-bit value. Flags take only the low bit: a value of 2 clears C, and 3
// sets it.
void setRegister(Machine& machine, RegisterId id, Word value) {
    MachineState& cpu = machine.cpu;
    const auto flag = static_cast<std::uint8_t>(value & 1);
    switch (id) {
        case RegisterId::A: cpu.A = value; break;
        case RegisterId::B: cpu.B = value; break;
        case RegisterId::X: cpu.X = value; break;
        case RegisterId::Y: cpu.Y = value; break;
        case RegisterId::PC: cpu.PC = value; break;
        case RegisterId::SP: cpu.SP = value; break;
        case RegisterId::RTS: cpu.RTS = value; break;
        case RegisterId::IRS: cpu.IRS = value; break;
        case RegisterId::TA: cpu.TA = value; break;
        case RegisterId::TB: cpu.TB = value; break;
        // TCN goes through setTimerControl instead of a plain store, so the machine's timer
        // bookkeeping follows the new control bits.
        case RegisterId::TCN: setTimerControl(machine, value); break;
        case RegisterId::IV: cpu.IV = value; break;
        case RegisterId::I1: cpu.I1 = value; break;
        case RegisterId::I2: cpu.I2 = value; break;
        case RegisterId::U2: cpu.U2 = flag; break;
        case RegisterId::U1: cpu.U1 = flag; break;
        case RegisterId::Z: cpu.Z = flag; break;
        case RegisterId::D: cpu.D = flag; break;
        case RegisterId::S: cpu.S = flag; break;
        case RegisterId::G: cpu.G = flag; break;
        case RegisterId::L: cpu.L = flag; break;
        case RegisterId::E: cpu.E = flag; break;
        case RegisterId::C: cpu.C = flag; break;
        case RegisterId::Return: cpu.r = flag; break;
        case RegisterId::Interrupt: cpu.R = flag; break;
    }
}

}  // namespace vireo
