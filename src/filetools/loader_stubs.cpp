/*
 * Shows a banner, the given title and a not-available line, then waits for a key.
 */
#include "filetools/loader_stubs.h"

namespace vireo {

void runLoaderStub(Console& console, std::string_view title) {
    clearScreen(console);
    printBanner(console, Banner::TitleAndRule);
    writeText(console, title);
    writeText(console, "This feature is not available yet.\n");
    waitForKey(console);
}

}  // namespace vireo
