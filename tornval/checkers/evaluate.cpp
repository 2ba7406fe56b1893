#include "checkers/evaluate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace tornval::checkers {
namespace {

// The four central squares (14, 15, 18, 19) and the central squares of
// ranks 3 and 6 (10, 11, 22, 23).
constexpr Bitboard CENTRE = square_bit(13) | square_bit(14) | square_bit(17) | square_bit(18);
constexpr Bitboard NEAR_CENTRE = square_bit(9) | square_bit(10) | square_bit(21) | square_bit(22);
// The board's edge: ranks 1 and 8, files a and h.
constexpr Bitboard EDGE = 0xF000000FU | square_bit(3) | square_bit(11) | square_bit(19) | square_bit(27) |
                          square_bit(4) | square_bit(12) | square_bit(20) | square_bit(28);
// The back-rank squares whose men keep the other side's men from crowning
// cheaply: 1 and 3 for the first side, 30 and 32 for the other.
constexpr std::array<Bitboard, 2> BRIDGE{square_bit(0) | square_bit(2), square_bit(29) | square_bit(31)};
constexpr std::array<Bitboard, 2> BACK_ROW{0x0000000FU, 0xF0000000U};

// Worth of a man by the number of rows it has advanced.
constexpr std::array<int, 8> ADVANCE{0, 1, 3, 6, 10, 15, 22, 0};

constexpr Bitboard SHIFT_5_UP_3_DOWN = 0x07070707U;
constexpr Bitboard SHIFT_3_UP_5_DOWN = 0xE0E0E0E0U;

int count(Bitboard set) { return count_squares(set); }

// Squares one step away from the given pieces in the up or down direction.
Bitboard steps_up(Bitboard pieces) {
    return (pieces << 4) | ((pieces & SHIFT_5_UP_3_DOWN) << 5) | ((pieces & SHIFT_3_UP_5_DOWN) << 3);
}

Bitboard steps_down(Bitboard pieces) {
    return (pieces >> 4) | ((pieces & SHIFT_5_UP_3_DOWN) >> 3) | ((pieces & SHIFT_3_UP_5_DOWN) >> 5);
}

// The number of plain steps a side could make.
int mobility(const Board& board, int colour) {
    const Bitboard empty = board.empty();
    const Bitboard forward = colour == WHITE ? steps_up(board.pieces(colour)) : steps_down(board.pieces(colour));
    const Bitboard backward = colour == WHITE ? steps_down(board.kings[colour]) : steps_up(board.kings[colour]);
    return count(forward & empty) + count(backward & empty);
}

int distance(int a, int b) {
    return std::max(std::abs(square_row(a) - square_row(b)), std::abs(square_column(a) - square_column(b)));
}

// Rewards the kings of a side ahead in material for closing in on the
// other side's pieces, so that won endings are pressed home.
int chase(const Board& board, int colour) {
    int score = 0;
    for (Bitboard kings = board.kings[colour]; kings != 0; kings &= kings - 1) {
        const int king = std::countr_zero(kings);
        int nearest = 8;
        for (Bitboard prey = board.pieces(colour ^ 1); prey != 0; prey &= prey - 1) {
            nearest = std::min(nearest, distance(king, std::countr_zero(prey)));
        }
        score -= 4 * nearest;
    }
    return score;
}

int material(const Board& board, int colour) {
    return MAN_VALUE * count(board.men[colour]) + KING_VALUE * count(board.kings[colour]);
}

// Positional terms of one side, from that side's point of view.
int positional(const Board& board, int colour, bool full, int total_pieces) {
    int score = 0;
    const bool endgame = total_pieces <= 10;
    for (Bitboard men = board.men[colour]; men != 0; men &= men - 1) {
        const int row = square_row(std::countr_zero(men));
        const int advanced = colour == WHITE ? row : 7 - row;
        score += endgame ? 2 * ADVANCE[advanced] : ADVANCE[advanced];
    }
    if (!full) {
        return score;
    }
    const Bitboard pieces = board.pieces(colour);
    score += 6 * count(pieces & CENTRE) + 2 * count(pieces & NEAR_CENTRE);
    score -= 8 * count(board.kings[colour] & EDGE);
    if (total_pieces > 12) {
        score += 8 * count(board.men[colour] & BRIDGE[colour]);
        score += 3 * count(board.men[colour] & BACK_ROW[colour]);
    }
    score += 2 * mobility(board, colour);
    return score;
}

}  // namespace

int evaluate(const Board& board, Knowledge knowledge) {
    const int us = board.side;
    const int them = us ^ 1;
    const int ours = material(board, us);
    const int theirs = material(board, them);
    int score = ours - theirs;
    const int total_pieces = count(board.occupied());
    const bool full = knowledge == Knowledge::FULL;
    score += positional(board, us, full, total_pieces) - positional(board, them, full, total_pieces);
    if (full && ours != theirs) {
        // Trading down favours the side ahead.
        score += (ours - theirs) * (24 - total_pieces) / 24;
        score += ours > theirs ? chase(board, us) : -chase(board, them);
    }
    return score;
}

}  // namespace tornval::checkers
