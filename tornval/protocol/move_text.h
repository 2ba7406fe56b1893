#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tornval::protocol {

// Reads a game's move text as other programs write it (the moves of a PGN
// or PDN file), line by line: Marlivant passes a pasted text on with every
// word on a line of its own, so a comment, a variation or a tag pair that
// opens on one line closes on a later one.
class MoveTextReader {
public:
    // The words of line that may be moves, in order, each without a move
    // number before it ("12.e4") or marks after it ("e4!?"). Skipped are
    // move numbers ("12.", "12..."), NAGs ("$1"), marks alone ("!?"),
    // comments ("{...}", and ";" to the end of the line), variations
    // ("(...)", nested) and tag pairs ("[...]"). Results are words like any
    // other (see is_game_result).
    [[nodiscard]] std::vector<std::string> words(std::string_view line);
    // Whether a comment, a variation or a tag pair is still open.
    [[nodiscard]] bool inside_annotation() const { return closing_ != 0 || variation_depth_ > 0; }
    // Forgets whatever is open: a command ends the pasted text.
    void close();

private:
    // Ends the word being read, keeping it when it may be a move.
    void end_word(std::string& word, std::vector<std::string>& words) const;

    char closing_ = 0;  // '}' inside a comment, ']' inside a tag pair
    int variation_depth_ = 0;
};

// A result as the variant's move texts end with it: 1-0, 0-1, 1/2-1/2 and *,
// in checkers also PDN's 2-0, 0-2, 1-1 and 0-0 (in chess 0-0 is castling).
[[nodiscard]] bool is_game_result(std::string_view word, std::string_view variant);

}  // namespace tornval::protocol
