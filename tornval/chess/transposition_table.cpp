#include "chess/transposition_table.h"

#include <algorithm>

#include "chess/search_constants.h"

namespace tornval::chess {

void TranspositionTable::store(std::uint64_t key, int depth, int score, int eval, Bound bound, Move move) {
    TTEntry& target = entries_.slot_for(key);
    if (entries_.keeps(target, key, depth, bound == Bound::EXACT)) return;
    // A result without a move keeps the move stored for its position.
    if (target.generation != 0 && target.key == key && move.is_null()) move = Move::from_raw(target.move);
    target.key = key;
    target.score = std::int16_t(score);
    target.eval = std::int16_t(std::clamp(eval, -VALUE_INFINITE, VALUE_INFINITE));
    target.move = move.raw();
    target.depth = std::uint8_t(std::clamp(depth, 0, 255));
    target.generation = entries_.generation();
    target.bound = bound;
}

int score_to_tt(int score, int ply) {
    if (score >= VALUE_MATE_IN_MAX_PLY) return score + ply;
    if (score <= -VALUE_MATE_IN_MAX_PLY) return score - ply;
    return score;
}

int score_from_tt(int score, int ply) {
    if (score >= VALUE_MATE_IN_MAX_PLY) return score - ply;
    if (score <= -VALUE_MATE_IN_MAX_PLY) return score + ply;
    return score;
}

}  // namespace tornval::chess
