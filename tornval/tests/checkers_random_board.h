#pragma once

#include <random>

#include "checkers/board.h"

namespace tornval::checkers {

// A random position, legal or not, full of kings and pending jumps: each
// square holds a white man, a black man, a white king or a black king with
// one chance in spread each (no man on its crowning row), else nothing.
inline Board random_board(std::mt19937& random, unsigned spread) {
    Board board;
    for (int square = 0; square < SQUARE_COUNT; ++square) {
        const auto roll = random() % spread;
        const Bitboard bit = square_bit(square);
        if (roll == 0 && square_row(square) != crowning_row(WHITE)) {
            board.men[WHITE] |= bit;
        } else if (roll == 1 && square_row(square) != crowning_row(BLACK)) {
            board.men[BLACK] |= bit;
        } else if (roll == 2) {
            board.kings[WHITE] |= bit;
        } else if (roll == 3) {
            board.kings[BLACK] |= bit;
        }
    }
    board.side = static_cast<int>(random() % 2);
    board.refresh_key();
    return board;
}

}  // namespace tornval::checkers
