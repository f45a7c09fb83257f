#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>

#include "common/platform_io.h"

namespace vireo {

bool closeStandardOutput(std::string_view program) {
    errno = 0;
    // The stream's error flag keeps a failure of an earlier write whose buffer went out
    // before this flush.
    bool failed = std::fflush(stdout) != 0;
    failed = std::ferror(stdout) != 0 || failed;
    int error = failed ? errno : 0;
    // Once the flush went through nothing is pending, so a descriptor that was never open
    // (EBADF from close) lost nothing.
    if (std::fclose(stdout) != 0 && !failed && errno != EBADF) {
        failed = true;
        error = errno;
    }
    if (!failed) return true;
    if (error != 0) {
        std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.size()),
                     program.data(), systemErrorText(error).c_str());
    } else {
        std::fprintf(stderr, "%.*s: write error\n", static_cast<int>(program.size()),
                     program.data());
    }
    return false;
}

}  // namespace vireo
