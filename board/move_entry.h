#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Turning a pointer position on the board area into a view cell, and two
// view cells into the four-character move that a press sends.
namespace move_entry {

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The view cell under (x, y) on a board area of width x height pixels, with
// cells of width/8 by height/8 and truncation toward zero. Nothing when the
// area is under 8 pixels either way or the cell lies outside the eight
// columns or rows.
[[nodiscard]] std::optional<Cell> cell_at(int x, int y, int width, int height);

// The move from the previous view cell to this one, through the view mapping;
// empty when either cell lies outside the eight columns or rows.
[[nodiscard]] std::string compose_move(Cell from, Cell to, bool reversed);

// The pieces a pawn can become, in the order the choice shows them, with the
// letters a five-character move ends in.
inline constexpr std::array<char, 4> PROMOTION_PIECES = {'q', 'r', 'b', 'n'};

// Whether a four-character move takes a pawn to the last rank in the chess
// position text: a white pawn ('P') from rank 7 to rank 8, or a black pawn
// ('p') from rank 2 to rank 1, straight ahead or one file aside. Only the
// piece letters of the text are read; whether the move is legal stays the
// engine's business. Never in checkers.
[[nodiscard]] bool is_promotion(std::string_view board_text, std::string_view move, bool chess);

// The move with the chosen piece's letter appended ("e7e8" and 'n' make
// "e7e8n"); empty for a letter that names no piece a pawn can become.
[[nodiscard]] std::string promotion_move(std::string_view move, char piece);

// The piece a key chooses: Q, R, B or N, in either case; nothing for any other.
[[nodiscard]] std::optional<char> promotion_piece_for_key(char key);

}  // namespace move_entry
