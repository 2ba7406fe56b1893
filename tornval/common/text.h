#pragma once

#include <string_view>

namespace tornval {

// Spaces and tabs: what separates the words of a command.
inline constexpr std::string_view BLANKS = " \t";
// Blanks and line ends: what may surround a move or a position text.
inline constexpr std::string_view WHITE_SPACE = " \t\r\n";

// The text without its leading and trailing runs of characters found in set.
[[nodiscard]] constexpr std::string_view trim(std::string_view text, std::string_view set = BLANKS) {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

}  // namespace tornval
