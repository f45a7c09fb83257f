// The vireo-asm command line: options, reading the source, and writing the ROM file (with
// its symbol file, and the listing) under a temporary name first, so that a failed run
// never leaves a partial file behind.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vireo {

inline constexpr std::string_view kAssemblerUsage =
    "Usage: vireo-asm SOURCE [-o ROM-FILE] [-l] [--no-sym]\n"
    "       vireo-asm --help | --version\n"
    "\n"
    "Assembles a Vireo program into a compatibility ROM file that the emulator loads\n"
    "(build/vireo ROM-FILE).\n"
    "\n"
    "  -o ROM-FILE  the file to write; by default SOURCE with the extension .ROM\n"
    "  -l           also write a listing beside it: ROM-FILE with the extension\n"
    "               .lst, one line per source line: address, the words it produced,\n"
    "               the text\n"
    "  --no-sym     write no symbol file (by default it is written beside the ROM\n"
    "               file: ROM-FILE with the extension .sym, every label and .equ name\n"
    "               as \"$hhhh NAME\" by address, for the names in the debugger)\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Errors go to standard error as FILE:LINE:COLUMN: MESSAGE. Then nothing is\n"
    "written (files from an earlier run stay as they were) and the exit status is 1;\n"
    "a wrong command line exits with 2. The source syntax is described in\n"
    "vireo-asm(1) (man vireo-asm) and in assembler.md among the installed\n"
    "documentation\n"
    "(/usr/share/doc/vireo from the package).\n";

// Runs the assembler as `arguments` (without the program name) ask; `out` takes --help and
// --version, `err` the errors. Returns the exit status: 0, 1 (the source, a file) or 2
// (the command line).
int runAssemblerCommand(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err);

}  // namespace vireo
