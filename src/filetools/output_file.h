// The one way the dump tools and exporters write a file: create it, write it, close it,
// checking every step. A file that could not be written completely is removed, and the
// system's reason is kept for the one line that tells the user.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/platform_io.h"  // openForWriting
#include "console/console.h"

namespace vireo {

// Text files end each line with CR LF on disk (every "\n" written becomes "\r\n"); binary
// files get the bytes as they are.
enum class FileMode { Text, Binary };

struct FileCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

struct OutputFile {
    std::string name;
    FileMode mode = FileMode::Text;
    std::unique_ptr<std::FILE, FileCloser> stream;
    bool created = false;  // this tool made (or emptied) the file: it may remove it again
    int error = 0;         // the system's error number of the first failure; 0 while all is well
};

// Creates the file, or empties an existing one. False (with `error` set) when it cannot.
// Only a regular file counts as created by the tool (a device or FIFO is never removed).
bool createFile(OutputFile& file, std::string name, FileMode mode);
// Writes the text; after a failure nothing more is written. Returns whether all is well.
bool writeToFile(OutputFile& file, std::string_view text);
// Hands what was written so far to the system.
bool flushFile(OutputFile& file);
// Closes the file and checks the close. On any failure so far the file is removed.
// Returns true when the whole file is on disk.
bool finishFile(OutputFile& file);
// Closes the file if it is open and removes it if this tool created it.
void discardFile(OutputFile& file);
// One line naming the file and the reason ("Could not write prog.mem: No such file or
// directory"), then a key wait.
void reportFileFailure(Console& console, const OutputFile& file);
// createFile, and the failure report where it fails.
bool createOrReport(Console& console, OutputFile& file, std::string name, FileMode mode);
// The end of every tool that writes one file: finishes it, then says `doneText` or why it
// failed, and waits for a key.
void finishAndReport(Console& console, OutputFile& file, std::string_view doneText);

}  // namespace vireo
