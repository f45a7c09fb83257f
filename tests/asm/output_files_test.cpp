// What vireo-asm does with what already stands where its outputs go: devices, FIFOs,
// folders, symbolic links, earlier files and their permission bits. Whatever fails, every
// earlier file stays as it was and no temporary file is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "asm/command_test_support.h"
#include "support/temp_dir.h"

namespace vireo {
namespace {

namespace fs = std::filesystem;

// Contents of an earlier output that no run here produces, so any change to it shows.
constexpr const char* kOld = "M0000=1234\r\n";

// Permission bits only, masked with perms::all so the special bits stay out of the comparison.
fs::perms permissionsOf(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

// Returns 0 when stat fails; comparing inodes tells the original file put back apart from a new
// file with the same text.
ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A Unix-domain socket bound at `path`; it stays in the file system after the close.
bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero copied below, hence the >= check.
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // bind creates the socket file at the path, which a run will find there.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Runs only as root; a character device named by -o is opened and written where it is, not
// replaced by a renamed file.
TEST(AssemblerOutputs, CharacterDevicesAreWrittenWhereTheyAre) {
    if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    // Even as root, making the nodes may be refused, so the test is skipped rather than failed.
    if (::mknod(dir.file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 ||
        ::mknod(dir.file("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        GTEST_SKIP() << "no device nodes here: " << std::strerror(errno);
    }
    // The null device takes the program and keeps nothing: the source is only checked.
    CommandResult result = runCommand({source, "-o", dir.file("null")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The full device says why it takes nothing; the listing is not written either.
    result = runCommand({source, "-o", dir.file("full"), "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vireo-asm: cannot write '" + dir.file("full") + "': No space left on device\n");
    // Both nodes are still character devices: a rename over them would have left regular files in
    // their place.
    for (const char* device : {"null", "full"}) {
        EXPECT_TRUE(fs::is_character_file(dir.file(device))) << device << " was replaced";
    }
    // No listing, symbol file or temporary file appears beside either device.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"full", "null", "prog.asm"}));
}

// Each kind of special file stands in turn where the ROM, the listing or the symbol file would go,
// and each must be refused with its kind named.
TEST(AssemblerOutputs, OtherSpecialFilesAreRefusedWithoutWaiting) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    struct SpecialCase {
        const char* name;
        const char* kind;
        std::function<bool(const std::string&)> make;
        fs::file_type type;
    };
    const SpecialCase cases[] = {
        {"pipe.ROM", "a FIFO (named pipe)",
         [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
         fs::file_type::fifo},
        {"socket.ROM", "a socket", makeSocket, fs::file_type::socket},
        {"folder.ROM", "a directory",
         [](const std::string& path) { return fs::create_directory(path); },
         fs::file_type::directory},
    };
    for (const SpecialCase& c : cases) {
        // The special file as the ROM file (beside an earlier listing and symbol file), as
        // the listing and as the symbol file.
        ASSERT_TRUE(c.make(dir.file("special.ROM"))) << c.kind;
        ASSERT_TRUE(c.make(dir.file("other.lst"))) << c.kind;
        ASSERT_TRUE(c.make(dir.file("third.sym"))) << c.kind;
        dir.write("special.lst", kOld);
        dir.write("special.sym", kOld);
        // Each pair is the -o file and the name expected in the error: other.ROM itself is free
        // but its listing other.lst is the special file, and third.ROM likewise for third.sym.
        const std::pair<const char*, const char*> runs[] = {
            {"special.ROM", "special.ROM"}, {"other.ROM", "other.lst"}, {"third.ROM", "third.sym"}};
        for (const auto& [rom, refusedName] : runs) {
            const std::string refused = dir.file(refusedName);
            // Run in a child so the alarm ends a run that would block on opening the FIFO.
            const CommandResult result = runCommandInChild({source, "-o", dir.file(rom), "-l"});
            EXPECT_EQ(result.status, 1) << refused;
            EXPECT_EQ(result.err, "vireo-asm: cannot write '" + refused + "': it is " + c.kind +
                                      ", not a regular file or a character device\n");
            // symlink_status looks at the entry itself, so the special file must still be of its
            // kind, not replaced by a regular file.
            EXPECT_EQ(fs::symlink_status(refused).type(), c.type) << refused;
        }
        // Though the ROM was refused in the first run, the earlier listing and symbol file beside
        // it keep their old contents.
        EXPECT_EQ(dir.read("special.lst"), kOld);
        EXPECT_EQ(dir.read("special.sym"), kOld);
        EXPECT_EQ(filesIn(dir.path),
                  (std::vector<std::string>{"other.lst", "prog.asm", "special.ROM", "special.lst",
                                            "special.sym", "third.sym"}))
            << "no temporary file stays: " << c.kind;
        // Removed so the next kind can be made under the same names.
        for (const char* name : {"special.ROM", "other.lst", "third.sym"}) {
            fs::remove(dir.path / name);
        }
    }
}

TEST(AssemblerOutputs, AnOutputThatFailsKeepsTheEarlierListingAndSymbolFile) {
    TempDir dir;
    const std::string source = dir.write("t.asm", kProgram);
    // The ROM file cannot be a folder, nor go through a link into a folder that is missing.
    fs::create_directory(dir.path / "t.ROM");
    // The link is relative, pointing to missing/t.ROM, and no missing folder exists, so following
    // it fails with No such file or directory.
    fs::create_symlink("missing/t.ROM", dir.path / "u.ROM");
    struct FailingCase {
        std::string rom;
        std::string reason;
    };
    const FailingCase cases[] = {
        {dir.file("t.ROM"), "it is a directory, not a regular file or a character device"},
        {dir.file("u.ROM"), "No such file or directory"},
    };
    for (const FailingCase& c : cases) {
        // The listing and symbol file take the -o name with its extension replaced, t.lst and
        // t.sym or u.lst and u.sym, and are seeded with OLD to show that they are kept.
        const std::string listing = fs::path(c.rom).replace_extension(".lst").string();
        const std::string symbols = fs::path(c.rom).replace_extension(".sym").string();
        std::ofstream(listing, std::ios::binary) << "OLD\n";
        std::ofstream(symbols, std::ios::binary) << "OLD\n";
        const CommandResult result = runCommand({source, "-o", c.rom, "-l"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "vireo-asm: cannot write '" + c.rom + "': " + c.reason + "\n");
        EXPECT_EQ(readFile(listing), "OLD\n");
        EXPECT_EQ(readFile(symbols), "OLD\n");
        fs::remove(listing);
        fs::remove(symbols);
    }
    // Only the folder, the source and the link remain.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"t.ROM", "t.asm", "u.ROM"}));
}

// Sets the immutable flag of a file for the object's lifetime, where the file system and
// the user allow it: nobody, not even root, can then replace or rename the file.
struct ImmutableFile {
    std::string path;
    // True only if setting the flag worked; the destructor clears the flag only then, so a file
    // never made immutable is not touched.
    bool set = false;
    explicit ImmutableFile(std::string name) : path(std::move(name)) { set = change(true); }
    ~ImmutableFile() {
        if (set) change(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    // Reads the flags and writes them back with FS_IMMUTABLE_FL set or cleared; false if the open
    // or either ioctl fails, as on file systems without the flag or without the privilege.
    bool change(bool on) const {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool changed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // flags is changed even when reading failed, but the && below then skips the write.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return changed;
    }
};

TEST(AssemblerOutputs, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
    TempDir dir;
    const std::string source = dir.write("t.asm", kProgram);
    dir.write("t.ROM", kOld);
    const std::string listing = dir.write("t.lst", "OLD\n");
    // A mode other than the default, to see that the restored listing keeps it.
    fs::permissions(listing, fs::perms::owner_read | fs::perms::owner_write);
    // The inode tells the original file put back apart from a fresh copy with the old text.
    const ino_t listingInode = inodeOf(listing);
    const std::string symbols = dir.write("t.sym", "OLD SYMBOLS\n");
    const ino_t symbolsInode = inodeOf(symbols);
    // The listing and the symbol file are renamed into place first; the ROM file, last,
    // cannot be replaced.
    const ImmutableFile rom(dir.file("t.ROM"));
    // rom.set is false without the privilege or file-system support, and the test is skipped
    // instead of failing.
    if (!rom.set) GTEST_SKIP() << "no immutable files here (root on ext4, xfs, btrfs, ...)";
    const CommandResult result = runCommand({source, "-l"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vireo-asm: cannot write '" + dir.file("t.ROM") + "': Operation not permitted\n");
    EXPECT_EQ(readFile(listing), "OLD\n");
    EXPECT_EQ(inodeOf(listing), listingInode) << "the earlier listing itself is back";
    EXPECT_EQ(permissionsOf(listing), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(symbols), "OLD SYMBOLS\n");
    EXPECT_EQ(inodeOf(symbols), symbolsInode) << "the earlier symbol file itself is back";
    // rom's destructor runs only after these checks, so t.ROM is still immutable here; its content
    // is only read.
    EXPECT_EQ(readFile(dir.file("t.ROM")), kOld);
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"t.ROM", "t.asm", "t.lst", "t.sym"}));
}

// Each replaced output keeps its own earlier permission bits rather than a new file's default
// mode; the listing's extra group read shows the bits are kept per file.
TEST(AssemblerOutputs, EarlierOutputsKeepTheirPermissionBits) {
    TempDir dir;
    const std::string source = dir.write("keep.asm", kProgram);
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms groupReads = ownerOnly | fs::perms::group_read;
    fs::permissions(dir.write("keep.ROM", kOld), ownerOnly);
    fs::permissions(dir.write("keep.lst", "OLD\n"), groupReads);
    fs::permissions(dir.write("keep.sym", "OLD\n"), ownerOnly);
    const CommandResult result = runCommand({source, "-l"});
    // ASSERT, since the contents and modes below mean nothing if the run failed.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("keep.ROM")), kProgramRom);
    EXPECT_EQ(readFile(dir.file("keep.sym")), "$0000 start\r\n");
    EXPECT_EQ(permissionsOf(dir.file("keep.ROM")), ownerOnly);
    EXPECT_EQ(permissionsOf(dir.file("keep.lst")), groupReads);
    EXPECT_EQ(permissionsOf(dir.file("keep.sym")), ownerOnly);
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"keep.ROM", "keep.asm", "keep.lst", "keep.sym"}));
}

// Links at the output name are followed: the file at the end of the chain gets the program while
// each link stays a link.
TEST(AssemblerOutputs, SymbolicLinksAreWrittenThroughAndStay) {
    TempDir dir;
    const std::string source = dir.write("prog.asm", kProgram);
    fs::create_directory(dir.path / "roms");
    dir.write("roms/kept.ROM", kOld);
    struct LinkCase {
        const char* link;
        std::vector<std::pair<const char*, const char*>> chain;  // link name -> where it leads
        const char* target;                                      // the file that gets the program
    };
    // An empty target in a chain stands for the absolute path of the case's target; dangling.ROM
    // leads to a file that does not exist yet and is created by the run.
    const LinkCase cases[] = {
        {"one.ROM", {{"one.ROM", "roms/kept.ROM"}}, "roms/kept.ROM"},
        {"two.ROM", {{"two.ROM", "hop.ROM"}, {"hop.ROM", "roms/kept.ROM"}}, "roms/kept.ROM"},
        {"dangling.ROM", {{"dangling.ROM", "roms/new.ROM"}}, "roms/new.ROM"},
        {"absolute.ROM", {{"absolute.ROM", ""}}, "roms/kept.ROM"},
    };
    for (const LinkCase& c : cases) {
        // Reset before each case so every case must write the program itself.
        dir.write("roms/kept.ROM", kOld);
        for (const auto& [name, leadsTo] : c.chain) {
            // The other links are created relative, resolved from the temporary directory where
            // they sit.
            const fs::path to = leadsTo[0] != '\0' ? fs::path(leadsTo) : dir.path / c.target;
            fs::create_symlink(to, dir.path / name);
        }
        const CommandResult result = runCommand({source, "-o", dir.file(c.link)});
        EXPECT_EQ(result.status, 0) << c.link << ": " << result.err;
        EXPECT_EQ(dir.read(c.target), kProgramRom) << c.link;
        for (const auto& [name, leadsTo] : c.chain) {
            EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
            // Links are removed after each case so filesIn below lists only what the runs created.
            fs::remove(dir.path / name);
        }
    }
    // Each symbol file is named after the link the ROM file was written through.
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"absolute.sym", "dangling.sym", "one.sym", "prog.asm",
                                        "roms", "two.sym"}));
    // new.ROM is the file created through the dangling link.
    EXPECT_EQ(filesIn(dir.path / "roms"), (std::vector<std::string>{"kept.ROM", "new.ROM"}));

    // A symbol file that is a link is written through as well.
    dir.write("roms/kept.sym", kOld);
    // linked.sym exists before the run with -o linked.ROM, so the symbol file named after
    // linked.ROM is written through it into roms/kept.sym.
    fs::create_symlink("roms/kept.sym", dir.path / "linked.sym");
    const CommandResult result = runCommand({source, "-o", dir.file("linked.ROM")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(dir.path / "linked.sym"));
    EXPECT_EQ(dir.read("roms/kept.sym"), "$0000 start\r\n");
}

}  // namespace
}  // namespace vireo
