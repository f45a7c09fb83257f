// A text cut into its lines, for checks line by line.
#pragma once

#include <string_view>
#include <vector>

namespace vireo::test {

// The lines of `text` without their LF; a last line without one counts too.
inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}  // namespace vireo::test
