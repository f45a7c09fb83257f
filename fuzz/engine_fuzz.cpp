// libFuzzer target for the execution engine: the input bytes become a machine (registers,
// flags, latches, settings, timer control, keyboard bytes, memory maps and a memory
// image), which then runs about 4096 passes through runMachinePass, through
// runMachinePasses in batches, and, side by side, through the reference pass of the test
// support. When the input asks for it, a fourth machine runs the same batches with the
// debugger armed (breakpoints and watches near PC and SP, from the input), going on after
// every debugger stop, beside the reference pass with the debugger's rule. A crash, a
// sanitizer finding, any difference between the machines, or a batch that ends elsewhere
// than the rule says is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/settings.h"
#include "core/debug_points.h"
#include "core/engine.h"
#include "core/io_channels.h"
#include "core/machine.h"
#include "support/debug_reference.h"
#include "support/reference_pass.h"

namespace {

using vireo::Word;

struct ByteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    Word word() {
        const Word low = byte();
        return static_cast<Word>(low | byte() << 8);
    }
};

constexpr int kPasses = 4096;
constexpr std::size_t kHeaderBytes = 96;

// Returns whether the input asks for the machine with the debugger armed as well.
bool buildMachine(ByteReader& in, vireo::Machine& m, vireo::Settings& settings) {
    vireo::initialiseMachine(m);
    vireo::resetCpu(m);
    vireo::MachineState& cpu = m.cpu;
    cpu.PC = in.word();
    cpu.A = in.word();
    cpu.B = in.word();
    cpu.X = in.word();
    cpu.Y = in.word();
    cpu.SP = in.word();
    cpu.RTS = in.word();
    cpu.IRS = in.word();
    cpu.IV = in.word();
    cpu.TA = in.word();
    cpu.TB = in.word();
    vireo::setTimerControl(m, in.word());
    const Word flags = in.word();
    std::uint8_t* const flagFields[] = {&cpu.U2, &cpu.U1, &cpu.Z, &cpu.D, &cpu.S, &cpu.G,
                                        &cpu.L,  &cpu.E,  &cpu.C, &cpu.r, &cpu.R};
    for (int i = 0; i < 11; ++i) *flagFields[i] = static_cast<std::uint8_t>(flags >> i & 1);
    const std::uint8_t latches = in.byte();
    cpu.instructionDone = latches & 1;
    cpu.pendingInterrupt = latches & 2;
    if (cpu.pendingInterrupt) m.slowPassNeeds |= vireo::kNeedPendingRequest;
    using vireo::InterruptKind;
    const InterruptKind kinds[] = {InterruptKind::None,      InterruptKind::External1,
                                   InterruptKind::External2, InterruptKind::Software,
                                   InterruptKind::None,      InterruptKind::External2,
                                   InterruptKind::External1, InterruptKind::Software};
    cpu.pendingKind = kinds[latches >> 2 & 7];
    cpu.pendingValue = latches >> 5;
    const std::uint8_t options = in.byte();
    settings = vireo::Settings{};
    settings.emulationMode =
        options & 1 ? vireo::EmulationMode::Accurate : vireo::EmulationMode::Fast;
    settings.waitLine = options & 2 ? vireo::WaitLine::Low : vireo::WaitLine::High;
    settings.invalidOpBehavior =
        options & 4 ? vireo::InvalidOpBehavior::Ignore : vireo::InvalidOpBehavior::Halt;
    m.io.channelConnected[0] = !(options & 8);
    for (int n = options >> 4 & 3; n > 0; --n) vireo::pushTypedByte(m, in.byte());
    const bool withDebugger = options & 64;
    // The six top words (vectors, stack configuration and base, reset vector).
    for (Word a = 0xFFFA; a != 0; ++a) m.bus.memory[a] = in.word();
    // Present and write-protect bits, one per page of 256 words (32 bytes each).
    for (int page = 0; page < 256; page += 8) {
        const std::uint8_t present = in.byte();
        const std::uint8_t protect = in.byte();
        for (int i = 0; i < 8; ++i) {
            for (int w = 0; w < 256; ++w) {
                const std::size_t a = static_cast<std::size_t>((page + i) * 256 + w);
                m.bus.present[a] = present >> i & 1;
                m.bus.writeProtect[a] = protect >> i & 1;
            }
        }
    }
    in.at = kHeaderBytes < in.size ? kHeaderBytes : in.size;
    // The rest is the memory image, placed from PC and repeated until memory is full.
    const std::size_t imageBytes = in.size - in.at;
    if (imageBytes >= 2) {
        Word address = cpu.PC;
        for (int i = 0; i < vireo::kAddressCount; ++i) {
            const std::size_t k = in.at + (static_cast<std::size_t>(i) * 2) % (imageBytes - 1);
            m.bus.memory[address++] = static_cast<Word>(in.data[k] | in.data[k + 1] << 8);
        }
    }
    return withDebugger;
}

// Breakpoints near PC and watches near PC and SP, from the bytes after the header.
void armFromInput(vireo::Machine& m, const std::uint8_t* data, std::size_t size) {
    auto byte = [&](std::size_t i) { return data[(kHeaderBytes + i) % size]; };
    const Word pc = m.cpu.PC;
    const Word sp = m.cpu.SP;
    for (std::size_t i = 0; i < 8; ++i) vireo::setBreak(m, static_cast<Word>(pc + byte(i)), true);
    for (std::size_t i = 8; i < 16; i += 2) {
        const auto first = static_cast<Word>((i % 4 == 0 ? pc : sp - 8) + byte(i));
        const auto kinds = static_cast<std::uint8_t>(1 + byte(i + 1) % 3);
        vireo::addWatch(m, first, static_cast<Word>(first + (byte(i + 1) >> 4)), kinds);
    }
}

// The run loop's answer to a stop: it goes on as with IGNORE, and an open bus moves PC on.
void answerStop(vireo::Machine& m) {
    if (!m.cpu.halted) return;
    if (m.cpu.stopReason == vireo::StopReason::OpenBus) m.cpu.PC += 0x0101;
    m.cpu.halted = false;
    m.cpu.stopReason = vireo::StopReason::None;
}

}  // namespace

// Three machines from one input: one runs single passes, one runs batches (their budgets
// and whether they stop at interrupt events taken from the input), and the reference
// runs pass by pass alongside both.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    static auto real = std::make_unique<vireo::Machine>();
    static auto batched = std::make_unique<vireo::Machine>();
    static auto model = std::make_unique<vireo::Machine>();
    static auto armed = std::make_unique<vireo::Machine>();
    static auto armedModel = std::make_unique<vireo::Machine>();
    *real = vireo::Machine{};
    vireo::Settings settings;
    ByteReader in{data, size};
    const bool withDebugger = buildMachine(in, *real, settings);
    *batched = *real;
    *model = *real;
    *armedModel = *real;
    *armed = *real;
    armFromInput(*armed, data, size);
    vireo::reference::DebugModel debugModel{*armedModel, armed->debug};
    vireo::TraceText armedText;
    vireo::TraceText armedModelText;
    vireo::TraceText realText;
    vireo::TraceText batchedText;
    vireo::TraceText modelText;
    std::size_t budgetAt = 0;
    for (int p = 0; p < kPasses;) {
        const std::uint8_t shape = data[budgetAt++ % size];
        const vireo::PassBatch batch{1 + (shape & 63) * (shape & 64 ? 67 : 1), (shape & 128) != 0};
        const vireo::BatchResult result =
            vireo::runMachinePasses(*batched, settings, batchedText, batch);
        batchedText = result.text;
        // The single passes go alongside the reference's, compared after each.
        const vireo::reference::BatchRun expected = vireo::reference::runBatch(
            *model, settings, modelText, batch, [&](const vireo::reference::BatchRun&) {
                realText = vireo::runMachinePass(*real, settings, realText);
                if (!vireo::reference::difference(*real, *model, false).empty() ||
                    !vireo::reference::sameText(realText, modelText)) {
                    std::abort();
                }
                return false;
            });
        if (result.passes != expected.passes || result.stop != expected.reason() ||
            !vireo::reference::difference(*batched, *model, false).empty() ||
            !vireo::reference::sameText(batchedText, modelText)) {
            std::abort();
        }
        p += expected.passes;
        for (vireo::Machine* m : {real.get(), batched.get(), model.get()}) {
            m->io.channelWritten = false;  // the run loop delivered a terminal write
            answerStop(*m);
        }

        if (!withDebugger) continue;
        const vireo::BatchResult armedResult =
            vireo::runMachinePasses(*armed, settings, armedText, batch);
        armedText = armedResult.text;
        const vireo::reference::ModelBatch armedExpected =
            vireo::reference::runBatch(debugModel, settings, armedModelText, batch);
        const bool hitAsSaid = armedExpected.hit
                                   ? vireo::reference::sameHit(armed->debug.hit, *armedExpected.hit)
                                   : !vireo::debugStopPending(armed->debug);
        if (armedResult.passes != armedExpected.passes || armedResult.stop != armedExpected.stop ||
            !hitAsSaid || !vireo::reference::difference(*armed, *armedModel, false).empty() ||
            !vireo::reference::sameText(armedText, armedModelText)) {
            std::abort();
        }
        if (armedResult.stop == vireo::BatchStop::DebugStop) {
            // Going on, as the debugger does.
            if (armed->debug.hit.kind == vireo::DebugStopKind::Breakpoint) {
                armed->debug.resumeAtBreak = true;
                debugModel.goingOn = true;
            }
            vireo::clearDebugHit(armed->debug);
        } else {
            for (vireo::Machine* m : {armed.get(), armedModel.get()}) {
                m->io.channelWritten = false;
                answerStop(*m);
            }
        }
    }
    if (!vireo::reference::difference(*real, *model, true).empty() ||
        !vireo::reference::difference(*batched, *model, true).empty() ||
        !vireo::reference::difference(*armed, *armedModel, true).empty()) {
        std::abort();
    }
    // The history holds the last instructions the model executed.
    const std::vector<Word> history = vireo::recentInstructions(armed->debug, 64);
    const std::vector<Word>& executed = debugModel.executed;
    if (history.size() != std::min<std::size_t>(64, executed.size()) ||
        !std::equal(history.begin(), history.end(),
                    executed.end() - static_cast<std::ptrdiff_t>(history.size()))) {
        std::abort();
    }
    return 0;
}
