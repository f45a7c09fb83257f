// The assembler's entry point: vireo-asm SOURCE [-o ROM-FILE] [-l].
#include <iostream>
#include <string>
#include <vector>

#include "asm/asm_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vireo::runAssemblerCommand(arguments, std::cout, std::cerr);
}
