// The assembler for the page: the page calls vireo_assemble to turn a source that the user
// put into the working folder into its ROM file, as `vireo-asm SOURCE` does. The messages
// (FILE:LINE:COLUMN: MESSAGE) go to the standard error stream, which the page shows.
#include <emscripten.h>

#include <iostream>

#include "asm/asm_command.h"

// Returns vireo-asm's exit status: 0, 1 (the source has errors, or a file failed) or 2.
// Safe to call while the emulator waits for a key: it never waits itself.
extern "C" EMSCRIPTEN_KEEPALIVE int vireo_assemble(const char* source) {
    return vireo::runAssemblerCommand({source}, std::cout, std::cerr);
}
