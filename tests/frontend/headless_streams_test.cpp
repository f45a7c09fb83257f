// The headless run's input and output on what a script gives it: /dev/null, files, pipes
// that have nothing yet, pipes nobody reads, a full device and input that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>

#include "headless_fixture.h"

namespace vireo {
namespace {

using namespace std::string_literals;

struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    void closeRead() {
        if (readEnd >= 0) ::close(readEnd);
        readEnd = -1;
    }
    void closeWrite() {
        if (writeEnd >= 0) ::close(writeEnd);
        writeEnd = -1;
    }
    int takeRead() { return std::exchange(readEnd, -1); }
    void write(const std::string& bytes) const {
        ASSERT_EQ(::write(writeEnd, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
};

// Input from a pipe: the bytes in it are typed; a pipe with nothing more, whether its
// writer is still there or gone, just means no more keys, and the run goes on to its end.
TEST(HeadlessStreams, PipeInputIsTypedAndAnEmptyPipeMeansNoKeyYet) {
    for (bool writerStays : {true, false}) {
        Pipe input;
        input.write("Hi\r");
        if (!writerStays) input.closeWrite();
        HeadlessCase run;
        EXPECT_EQ(run.run(exampleRom("echo"), cycleLimit(200000), input.takeRead()),
                  kExitCycleLimit);
        EXPECT_EQ(run.output, test::kEchoPrompt + "Hi\r") << writerStays;
        EXPECT_EQ(run.errors, "");
    }
}

TEST(HeadlessStreams, NullAndFileInputs) {
    HeadlessCase run;
    EXPECT_EQ(run.run(exampleRom("echo"), cycleLimit(200000)), kExitCycleLimit);  // /dev/null
    EXPECT_EQ(run.output, test::kEchoPrompt);
    EXPECT_EQ(run.runWithInput(exampleRom("echo"), "", cycleLimit(200000)), kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt);
    EXPECT_EQ(run.runWithInput(exampleRom("echo"), "x\0y"s, cycleLimit(200000)), kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt + "x\0y"s) << "every byte, a zero too";
}

// Input that cannot be read (a directory) is reported once; the run goes on without keys.
TEST(HeadlessStreams, UnreadableInputIsReportedAndTheRunGoesOn) {
    HeadlessCase run;
    const int directory = ::open(run.dir.path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(run.run(exampleRom("echo"), cycleLimit(200000), directory), kExitCycleLimit);
    EXPECT_EQ(run.output, test::kEchoPrompt);
    EXPECT_EQ(run.errors,
              "vireo: standard input could not be read: Is a directory; no more keys are typed\n");
}

// Output to a pipe whose reader is gone: no SIGPIPE, no report, status 141.
TEST(HeadlessStreams, OutputToAClosedPipeEndsTheRunQuietly) {
    for (const char* example : {"primes", "echo"}) {
        Pipe output;
        output.closeRead();
        HeadlessCase run;
        EXPECT_EQ(run.run(exampleRom(example), {}, -1, output.writeEnd), kExitOutputClosed)
            << example;
        EXPECT_EQ(run.errors, "") << example;
    }
}

// A reader sees the prompt while the program runs (it then waits for keys for ever), and
// when the reader goes away the run ends, although the program writes nothing more.
TEST(HeadlessStreams, ReaderSeesOutputWhileTheProgramRunsAndMayLeave) {
    Pipe output;
    std::string seen;
    std::thread reader([&] {
        char buffer[256];
        while (seen.size() < test::kEchoPrompt.size()) {
            const ssize_t n = ::read(output.readEnd, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        output.closeRead();
    });
    HeadlessCase run;
    Pipe input;  // stays open and empty: the program waits for keys
    EXPECT_EQ(run.run(exampleRom("echo"), {}, input.takeRead(), output.writeEnd),
              kExitOutputClosed);
    reader.join();
    EXPECT_EQ(seen, test::kEchoPrompt);
}

TEST(HeadlessStreams, OutputThatCannotBeWrittenIsReported) {
    HeadlessCase run;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(run.run(exampleRom("hello"), {}, -1, full), kExitFailure);
    ::close(full);
    EXPECT_EQ(run.errors, "vireo: standard output could not be written: No space left on device\n");
}

}  // namespace
}  // namespace vireo
