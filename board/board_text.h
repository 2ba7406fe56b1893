#pragma once

#include <array>
#include <string>
#include <string_view>

// The position text, squares and their place on the 320 x 320 board picture.
// Square index 0..63 runs row by row from a8 (0) to h1 (63).
namespace board {

inline constexpr int SQUARE_PIXELS = 40;
inline constexpr int BOARD_PIXELS = 320;
inline constexpr std::array<char, 8> file_letters = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
inline constexpr std::array<char, 8> rank_letters = {'8', '7', '6', '5', '4', '3', '2', '1'};

// 1 for a dark square, 0 for a light one, indexed [row][column].
extern const int square_colour[8][8];

using Cells = std::array<char, 64>;

struct ChangeList {
    std::array<int, 64> squares{};
    int count = 0;
};

// Fills 64 cells from a position text: ' ' ends it, '/' is skipped, a digit
// 1-9 leaves that many cells empty, any other character fills one cell.
void expand_position(std::string_view text, Cells& cells);
// The squares whose cells differ, ascending.
void changed_squares(std::string_view new_text, std::string_view old_text, ChangeList& changes);

// 7 - v while the board is reversed; its own inverse.
[[nodiscard]] constexpr int view_column(int column, bool reversed) { return reversed ? 7 - column : column; }
[[nodiscard]] constexpr int view_row(int row, bool reversed) { return reversed ? 7 - row : row; }
[[nodiscard]] constexpr int square_x(int view_col) { return SQUARE_PIXELS * view_col; }
[[nodiscard]] constexpr int square_y(int view_row) { return SQUARE_PIXELS * view_row; }

// "a8" for 0, "h1" for 63.
[[nodiscard]] std::string square_name(int index);

}  // namespace board
