#include "checkers/transposition_table.h"

#include "checkers/search_constants.h"

namespace tornval::checkers {

namespace {

// How much shallower than a stored result of this search a new one of the
// same position, not exact, may be and still replace it.
constexpr int SHALLOWER_REPLACES = 0;

}  // namespace

void TranspositionTable::store(TTEntry entry) {
    TTEntry& target = entries_.slot_for(entry.key);
    if (entries_.keeps(target, entry.key, entry.depth, entry.bound == Bound::EXACT, SHALLOWER_REPLACES)) return;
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
