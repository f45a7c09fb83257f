// The parts of the platform I/O module that are the same on every system.
#include "common/platform_io.h"

#include <cerrno>
#include <system_error>

namespace vireo {

std::string systemErrorText(int error) { return std::generic_category().message(error); }

int lastSystemError() { return errno != 0 ? errno : EIO; }

const char* fileKindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory: return "a directory";
        case std::filesystem::file_type::fifo: return "a FIFO (named pipe)";
        case std::filesystem::file_type::character: return "a character device";
        case std::filesystem::file_type::block: return "a block device";
        case std::filesystem::file_type::socket: return "a socket";
        default: return "a special file";
    }
}

}  // namespace vireo
