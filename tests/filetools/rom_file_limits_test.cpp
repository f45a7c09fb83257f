// What a hostile "ROM file" can do to the loader: special files are refused without being
// opened for good or read, and lines are read with a bound, so that memory stays small
// whatever the file holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "filetools/filetools.h"
#include "filetools_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIREO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIREO_ADDRESS_SANITIZER 1
#endif
#endif

namespace vireo {
namespace {

// Bytes of ROM text fed to a load in the pieces given.
RomTextLoad feedPieces(MemoryBus& bus, std::initializer_list<std::string> pieces) {
    RomTextLoad load;
    load.bus = &bus;
    for (const std::string& piece : pieces) feedRomText(load, piece);
    finishRomText(load);
    return load;
}

TEST(RomLineBound, LinesUpToTheLimitLoadLongerOnesAreCorrupt) {
    const std::string data = "M0001=0042";
    const std::string fits = data + std::string(kLongestRomLine - data.size(), ' ');
    struct Case {
        const char* name;
        std::initializer_list<std::string> pieces;
        bool corrupt;
    };
    const Case cases[] = {
        {"at the limit", {fits + "\n"}, false},
        {"at the limit with CR LF", {fits + "\r\n"}, false},
        {"at the limit, last line", {fits}, false},
        {"at the limit in pieces", {fits.substr(0, 100), fits.substr(100), "\r", "\n"}, false},
        {"one over", {fits + "x\n"}, true},
        {"one over, last line", {fits + "x"}, true},
        {"one over with CR LF", {fits + "x\r\n"}, true},
        {"at the limit with a CR alone", {fits + "\r"}, false},
        {"at the limit, then an empty line", {fits + "\r\r\n"}, false},
        {"at the limit in pieces, CR alone", {fits.substr(0, 100), fits.substr(100), "\r"}, false},
        {"one over in pieces", {fits, "x", "\n"}, true},
    };
    for (const Case& c : cases) {
        LoaderBench bench;
        const RomTextLoad load = feedPieces(bench.bus(), c.pieces);
        EXPECT_EQ(load.corrupt.has_value(), c.corrupt) << c.name;
        if (c.corrupt) {
            EXPECT_EQ(load.corrupt->lineNumber, 0) << c.name;
            EXPECT_EQ(load.corrupt->text, fits) << c.name << ": the text up to the limit";
        } else {
            EXPECT_EQ(bench.bus().memory[0x0001], 0x0042) << c.name;
        }
    }
}

TEST(RomLineBound, ReadingStopsAtTheOverlongLine) {
    LoaderBench bench;
    const std::string huge(3 * kRomReadChunk, 'x');
    const RomTextLoad load =
        feedPieces(bench.bus(), {"M0000=0001\n", huge.substr(0, 5000), huge, "\nM0002=0003\n"});
    ASSERT_TRUE(load.corrupt.has_value());
    EXPECT_EQ(load.corrupt->lineNumber, 1);
    EXPECT_EQ(load.corrupt->text.size(), kLongestRomLine);
    EXPECT_EQ(bench.bus().memory[0x0000], 1);
    EXPECT_EQ(bench.bus().memory[0x0002], 0) << "nothing after the overlong line";
}

// What the special-file cases and the huge line leave; "" when each is as it should be.
std::string loadHostileFiles(const TempDir& dir, const std::string& hugeLineFile) {
    std::string problems;
    auto expect = [&problems](bool holds, const std::string& what) {
        if (!holds) problems += what + "\n";
    };
    LoaderBench bench;
    const RomLoadResult fifo = loadRomFile(bench.bus(), dir.file("PIPE.ROM"));
    expect(fifo.error == RomFileError::NotRegularFile, "FIFO refused");
    expect(romLoadErrorText("PIPE.ROM", fifo) ==
               "Load error: PIPE.ROM is a FIFO (named pipe), not a regular file.\n",
           "FIFO text");
    const RomLoadResult zero = loadRomFile(bench.bus(), "/dev/zero");
    expect(zero.error == RomFileError::NotRegularFile, "/dev/zero refused");
    expect(romLoadErrorText("/dev/zero", zero) ==
               "Load error: /dev/zero is a character device, not a regular file.\n",
           "/dev/zero text");
    const RomLoadResult folder = loadRomFile(bench.bus(), dir.file("FOLDER.ROM"));
    expect(folder.error == RomFileError::NotRegularFile, "folder refused");
    expect(std::string(folder.fileKind) == "a directory", "folder named");
    const RomLoadResult huge = loadRomFile(bench.bus(), hugeLineFile);
    expect(huge.loaded(), "huge line file loaded");
    expect(huge.corrupt && huge.corrupt->lineNumber == 1 &&
               huge.corrupt->text.size() == kLongestRomLine,
           "huge line corrupt at line 1");
    expect(bench.bus().memory[0x0000] == 0x0001, "line before the huge one stored");
    return problems;
}

struct HostileFiles {
    TempDir dir;
    std::string hugeLineFile;
    HostileFiles() {
        EXPECT_EQ(::mkfifo(dir.file("PIPE.ROM").c_str(), 0600), 0);
        std::filesystem::create_directory(dir.file("FOLDER.ROM"));
        hugeLineFile = dir.file("HUGE.ROM");
        std::ofstream out(hugeLineFile, std::ios::binary);
        out << "M0000=0001\n";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 50; ++i) out << block;  // one line of 50 MB
        out << "\nM0001=0002\n";
    }
};

// Runs `check` (which returns "" when all holds, else what failed) in a child process that
// an alarm ends should it hang, as opening a FIFO without a writer would; with
// `boundMemory` the child's address space is limited to its size now plus 64 MB. Returns
// what failed.
template <typename Check>
std::string inChild(Check check, bool boundMemory) {
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::alarm(60);
        if (boundMemory) {
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            const rlim_t limit =
                static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                (rlim_t{64} << 20);
            const rlimit bound{limit, limit};
            if (pages == 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(3);
        }
        std::string problems;
        try {
            problems = check();
        } catch (const std::exception& error) {  // std::bad_alloc when memory runs out
            problems = std::string("exception: ") + error.what() + "\n";
        }
        std::fputs(problems.c_str(), stderr);
        ::_exit(problems.empty() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "lost the child";
    if (!WIFEXITED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3) return "no memory bound";
    return WEXITSTATUS(status) == 0 ? "" : "failed (see above)";
}

TEST(RomFile, FifoDeviceFolderAndHugeLineAreHandled) {
    HostileFiles files;
    EXPECT_EQ(inChild([&] { return loadHostileFiles(files.dir, files.hugeLineFile); }, false), "");
}

// The same with the address space limited: the loads must finish with their messages
// instead of growing until an allocation fails. The sanitizers reserve far more address
// space than any such limit, so they skip this.
TEST(RomFile, HostileFilesLoadInBoundedMemory) {
#ifdef VIREO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#else
    HostileFiles files;
    EXPECT_EQ(inChild([&] { return loadHostileFiles(files.dir, files.hugeLineFile); }, true), "");
#endif
}

TEST(CommandLineLoad, FifoIsRefusedWithWhatItIs) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.ROM").c_str(), 0600), 0);
    auto check = [&dir]() -> std::string {
        ScopedWorkingDirectory inDir(dir.path);
        const std::string path = "pipe.ROM";
        LoaderBench bench;
        bench.pressKey();
        const auto before = bench.bus().memory;
        if (runCommandLineLoad(bench.console, bench.bus(), path)) return "loaded";
        if (bench.bus().memory != before) return "memory changed";
        const std::string expected =
            "Load error: " + path + " is a FIFO (named pipe), not a regular file.";
        if (bench.trimmedRow(0) != expected) return "row 0: " + bench.trimmedRow(0);
        if (bench.trimmedRow(24) != "Waiting for user...") return "no key wait";
        return "";
    };
    EXPECT_EQ(inChild(check, false), "");
}

}  // namespace
}  // namespace vireo
