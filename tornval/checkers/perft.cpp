#include "checkers/perft.h"

#include <bit>

#include "checkers/board_steps.h"
#include "checkers/movegen.h"

namespace tornval::checkers {
namespace {

// The board after the side to move steps from one square to the next,
// crowning a man that reaches its far row. The Zobrist key is left as it
// was: counting needs none, and leaving it out keeps the leaves cheap.
Board stepped(const Board& board, Bitboard from, Bitboard to) {
    Board child = board;
    const int colour = board.side;
    if ((board.kings[colour] & from) != 0) {
        child.kings[colour] ^= from | to;
    } else if ((to & crowning_mask(colour)) != 0) {
        child.men[colour] ^= from;
        child.kings[colour] |= to;
    } else {
        child.men[colour] ^= from | to;
    }
    child.side = colour ^ 1;
    return child;
}

std::uint64_t count_paths(const Board& board, int depth);

// Counts on after every step whose target is in targets, each from the
// square shift below (or above, for a negative shift) it.
std::uint64_t count_after_steps(const Board& board, Bitboard targets, int shift, int depth) {
    std::uint64_t nodes = 0;
    for (; targets != 0; targets &= targets - 1) {
        const Bitboard to = targets & (0U - targets);
        const Bitboard from = shift > 0 ? to >> shift : to << -shift;
        nodes += count_paths(stepped(board, from, to), depth);
    }
    return nodes;
}

std::uint64_t count_paths(const Board& board, int depth) {
    if (depth <= 0) {
        return 1;
    }
    if (depth == 1) {
        return count_moves(board);
    }
    if (has_capture(board)) {
        MoveList moves;
        generate_moves(board, moves);
        std::uint64_t nodes = 0;
        for (const Move& move : moves) {
            Board child = board;
            make_move(child, move);
            nodes += count_paths(child, depth - 1);
        }
        return nodes;
    }
    const Bitboard empty = board.empty();
    const Bitboard up = upward_movers(board);
    const Bitboard down = downward_movers(board);
    return count_after_steps(board, (up << 4) & empty, 4, depth - 1) +
           count_after_steps(board, ((up & SHIFT_5_UP_3_DOWN) << 5) & empty, 5, depth - 1) +
           count_after_steps(board, ((up & SHIFT_3_UP_5_DOWN) << 3) & empty, 3, depth - 1) +
           count_after_steps(board, (down >> 4) & empty, -4, depth - 1) +
           count_after_steps(board, ((down & SHIFT_5_UP_3_DOWN) >> 3) & empty, -3, depth - 1) +
           count_after_steps(board, ((down & SHIFT_3_UP_5_DOWN) >> 5) & empty, -5, depth - 1);
}

}  // namespace

std::uint64_t perft(const Board& board, int depth) { return count_paths(board, depth); }

}  // namespace tornval::checkers
