#pragma once

#include <array>
#include <cstdint>

#include "checkers/square.h"

namespace tornval::checkers {

// The two sides: WHITE moves first and starts on squares 1 to 12 ("P", "K"),
// BLACK starts on 21 to 32 ("p", "k").
inline constexpr int WHITE = 0;
inline constexpr int BLACK = 1;
inline constexpr int MAX_PIECES_PER_SIDE = 12;

// A draughts position: men and kings of each side as 32-square bitboards,
// the side to move and its Zobrist key.
struct Board {
    std::array<Bitboard, 2> men{};
    std::array<Bitboard, 2> kings{};
    int side = WHITE;
    std::uint64_t key = 0;

    // The starting position, the first side to move.
    [[nodiscard]] static Board start();

    // Every piece of one side.
    [[nodiscard]] Bitboard pieces(int colour) const { return men[colour] | kings[colour]; }
    // Every piece on the board.
    [[nodiscard]] Bitboard occupied() const { return pieces(WHITE) | pieces(BLACK); }
    // The empty dark squares.
    [[nodiscard]] Bitboard empty() const { return ~occupied(); }
    // Recomputes key from the pieces and the side to move.
    void refresh_key();

    friend bool operator==(const Board&, const Board&) = default;
};

// The Zobrist key of one piece: kind 0 white man, 1 black man, 2 white king, 3 black king.
[[nodiscard]] std::uint64_t piece_key(int kind, int square);
// The key toggled when the side to move changes.
[[nodiscard]] std::uint64_t side_key();

// The row on which a side's men are crowned.
[[nodiscard]] constexpr int crowning_row(int colour) { return colour == WHITE ? 7 : 0; }

}  // namespace tornval::checkers
