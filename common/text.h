#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers every part of the board program shares.
namespace text {

// The text without its leading and trailing runs of characters found in set.
[[nodiscard]] std::string_view trim_chars(std::string_view text, std::string_view set);

// Spaces and tabs: what surrounds a value in a settings file.
inline constexpr std::string_view BLANKS = " \t";

// Every byte up to and including the space: blanks and control characters.
[[nodiscard]] std::string_view trim_blanks_and_controls(std::string_view text);

// The words of a text, split at runs of spaces; they view the text.
[[nodiscard]] std::vector<std::string_view> split_words(std::string_view text);

}  // namespace text
