#include "checkers/evaluate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "checkers/evaluation_terms.h"
#include "common/cpu_clones.h"

namespace tornval::checkers {
namespace {

// Worth of a man by the number of rows it has advanced.
constexpr std::array<int, 8> ADVANCE{0, 1, 3, 6, 10, 15, 22, 0};

int material(const Board& board, int colour) {
    return MAN_VALUE * count_squares(board.men[colour]) + KING_VALUE * count_squares(board.kings[colour]);
}

// The advance of one side's men, from that side's point of view.
int advance(const Board& board, int colour, bool endgame) {
    int score = 0;
    for (Bitboard men = board.men[colour]; men != 0; men &= men - 1) {
        const int row = square_row(std::countr_zero(men));
        const int advanced = colour == WHITE ? row : 7 - row;
        score += endgame ? 2 * ADVANCE[advanced] : ADVANCE[advanced];
    }
    return score;
}

// The full evaluation counts pieces in a score of sets: built twice, with
// and without the population count instruction, as perft's leaf counter is.
TORNVAL_POPCNT_CLONES int full_evaluation(const Board& board) { return first_side_score(board, TUNED_WEIGHTS); }

}  // namespace

int evaluate(const Board& board, Knowledge knowledge) {
    const int us = board.side;
    if (knowledge == Knowledge::FULL) {
        const int score = full_evaluation(board);
        return us == WHITE ? score : -score;
    }
    const int them = us ^ 1;
    const bool endgame = count_squares(board.occupied()) <= 10;
    return material(board, us) - material(board, them) + advance(board, us, endgame) - advance(board, them, endgame);
}

}  // namespace tornval::checkers
