#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 32 dark squares of the draughts board. Square s (0 to 31) is the
// standard PDN square number s + 1: squares 1 to 4 lie on rank 1 (g1, e1,
// c1, a1), squares 29 to 32 on rank 8 (h8, f8, d8, b8), so the side that
// moves first starts on 1 to 12 at the bottom of the board.
namespace tornval::checkers {

using Bitboard = std::uint32_t;

inline constexpr int SQUARE_COUNT = 32;
inline constexpr int NO_SQUARE = -1;

// Row 0 is rank 1, row 7 is rank 8.
[[nodiscard]] constexpr int square_row(int square) { return square / 4; }

// Column 0 is file a, column 7 is file h.
[[nodiscard]] constexpr int square_column(int square) {
    const int row = square / 4;
    const int within = square % 4;
    return 7 - 2 * within - (row % 2 == 0 ? 1 : 0);
}

// The square at a row and column, or NO_SQUARE for a light or outside one.
[[nodiscard]] constexpr int square_at(int row, int column) {
    if (row < 0 || row > 7 || column < 0 || column > 7 || (row + column) % 2 != 0) {
        return NO_SQUARE;
    }
    const int within = (7 - column - (row % 2 == 0 ? 1 : 0)) / 2;
    return row * 4 + within;
}

[[nodiscard]] constexpr Bitboard square_bit(int square) { return Bitboard{1} << square; }

// The number of squares in a set, counted by bit arithmetic: a portable
// build cannot assume the processor's population count instruction, and
// this is quicker than the library call that stands in for it.
[[nodiscard]] constexpr int count_squares(Bitboard set) {
    set = set - ((set >> 1) & 0x55555555U);
    set = (set & 0x33333333U) + ((set >> 2) & 0x33333333U);
    return static_cast<int>((((set + (set >> 4)) & 0x0F0F0F0FU) * 0x01010101U) >> 24);
}

// The four diagonal directions: up-left, up-right, down-left, down-right,
// "up" meaning towards rank 8.
inline constexpr int DIRECTION_COUNT = 4;
inline constexpr std::array<int, DIRECTION_COUNT> DIRECTION_ROW{1, 1, -1, -1};
inline constexpr std::array<int, DIRECTION_COUNT> DIRECTION_COLUMN{-1, 1, -1, 1};

// The neighbouring square in a direction, or NO_SQUARE at the edge.
[[nodiscard]] constexpr int neighbour(int square, int direction) {
    return square_at(square_row(square) + DIRECTION_ROW[direction],
                     square_column(square) + DIRECTION_COLUMN[direction]);
}

// The square two steps away in a direction (a jump's landing), or NO_SQUARE.
[[nodiscard]] constexpr int jump_landing(int square, int direction) {
    return square_at(square_row(square) + 2 * DIRECTION_ROW[direction],
                     square_column(square) + 2 * DIRECTION_COLUMN[direction]);
}

// The board's coordinate name of a square, such as "c3".
[[nodiscard]] std::string square_name(int square);

// Reads a coordinate name such as "c3"; nothing for a light or malformed one.
[[nodiscard]] std::optional<int> parse_square_name(std::string_view text);

// Reads a square number of the saved-game notation, "1" to "32"; nothing
// for anything else.
[[nodiscard]] std::optional<int> parse_square_number(std::string_view text);

}  // namespace tornval::checkers
