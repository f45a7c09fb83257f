// The assembler's files: the source read in, and the outputs of a run (the ROM file, the
// listing, ...) written as one: all of them or none.
#pragma once

#include <string>
#include <vector>

namespace vireo {

// Reads the whole source; false with `problem` set when it cannot be read. Only a regular
// file is read (opening a FIFO would wait for a writer), and one larger than
// kMaxSourceBytes is refused.
bool readSourceFile(const std::string& path, std::string& text, std::string& problem);

// One file a run writes: the name the user gave, and its text.
struct OutputFileText {
    std::string path;
    std::string text;
};

// Writes every file, or none of them. A file that is absent or a regular file is written
// under a temporary name beside it (the last file first: a problem all of them share is
// told with its name), and only when every file is complete are they renamed into place,
// in the order given; an earlier regular file's permission bits carry over. A character
// device is written where it is (so /dev/null takes the output and keeps nothing). A
// symbolic link is written through: its final target gets the new file, and the link
// stays. Anything else (a directory, a FIFO, a socket, ...) is refused before any file is
// written. On any failure every earlier file is left as it was and no temporary stays;
// `failedPath` and `problem` then tell which file failed and why.
bool writeOutputFiles(const std::vector<OutputFileText>& files, std::string& failedPath,
                      std::string& problem);

}  // namespace vireo
