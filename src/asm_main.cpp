// The assembler's entry point: vireo-asm SOURCE [-o ROM-FILE] [-l].
#include <iostream>
#include <string>
#include <vector>

#include "asm/asm_command.h"
#include "common/standard_output.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = vireo::runAssemblerCommand(arguments, std::cout, std::cerr);
    // --help and --version write to standard output (std::cout writes through to stdout);
    // text that never reached its reader turns a success into a failure.
    if (!vireo::closeStandardOutput("vireo-asm") && status == 0) return 1;
    return status;
}
