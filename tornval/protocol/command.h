#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tornval::protocol {

// One input line split into its command word and the rest of the line.
struct Command {
    std::string word;  // the first word, as typed
    std::string rest;  // everything after it, outer spaces and tabs removed
};

// Splits a line at its first space or tab; outer blanks are ignored.
[[nodiscard]] Command parse_command(std::string_view line);

// True for the shape of a coordinate move: e2e4, or e7e8q with a promotion
// letter. Whether the move is legal is the game's business.
[[nodiscard]] bool looks_like_move(std::string_view word);

// A whole decimal number from min to max (such as the N of "st N"); nothing
// for any other text, including signs, blanks and numbers out of range.
[[nodiscard]] std::optional<int> parse_number(std::string_view text, int min, int max);

// A short, printable copy of user input for an error line, so that binary
// bytes or a huge line never travel back whole.
[[nodiscard]] std::string echo_text(std::string_view text);

}  // namespace tornval::protocol
