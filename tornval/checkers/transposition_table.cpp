#include "checkers/transposition_table.h"

#include "checkers/search_constants.h"

namespace tornval::checkers {

void TranspositionTable::store(TTEntry entry) {
    TTEntry& target = entries_.slot_for(entry.key);
    if (entries_.keeps(target, entry.key, entry.depth, entry.bound == Bound::EXACT)) return;
    entry.generation = entries_.generation();
    target = entry;
}

int score_to_tt(int score, int ply) {
    if (score >= WIN_IN_MAX_PLY) return score + ply;
    if (score <= -WIN_IN_MAX_PLY) return score - ply;
    return score;
}

int score_from_tt(int score, int ply) {
    if (score >= WIN_IN_MAX_PLY) return score - ply;
    if (score <= -WIN_IN_MAX_PLY) return score + ply;
    return score;
}

}  // namespace tornval::checkers
