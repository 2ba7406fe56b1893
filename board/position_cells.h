#pragma once

#include <string_view>
#include <vector>

// How the board reads a position text when it draws it.
namespace board {

// The letters the board has a picture for, in both games.
inline constexpr std::string_view PIECE_LETTERS = "PNBRQKpnbrqk";

// A piece to draw: its cell, 0 (a8) to 63 (h1), and its letter.
struct PlacedPiece {
    int cell = 0;
    char letter = ' ';
    friend bool operator==(const PlacedPiece&, const PlacedPiece&) = default;
};

// The pieces of a position text in the order drawn: a space ends the text,
// a digit 1 to 8 leaves that many cells empty, a piece letter takes the next
// cell, and any other character is passed over without taking a cell. A
// piece past the 64th cell lies off the board and is left out.
[[nodiscard]] std::vector<PlacedPiece> pieces_to_draw(std::string_view text);

}  // namespace board
