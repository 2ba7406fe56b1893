#include "checkers/transposition_table.h"

#include "checkers/search_constants.h"

namespace tornval::checkers {

TranspositionTable::TranspositionTable(int bits)
    : entries_(std::size_t{1} << bits), mask_((std::uint64_t{1} << bits) - 1) {}

const TTEntry* TranspositionTable::probe(std::uint64_t key) const {
    const TTEntry& entry = entries_[key & mask_];
    return entry.bound != Bound::NONE && entry.key == key ? &entry : nullptr;
}

void TranspositionTable::store(const TTEntry& entry) {
    TTEntry& slot = entries_[entry.key & mask_];
    if (slot.key == entry.key && slot.depth > entry.depth && entry.bound != Bound::EXACT) {
        return;
    }
    slot = entry;
}

int score_to_tt(int score, int ply) {
    if (score >= WIN_IN_MAX_PLY) {
        return score + ply;
    }
    if (score <= -WIN_IN_MAX_PLY) {
        return score - ply;
    }
    return score;
}

int score_from_tt(int score, int ply) {
    if (score >= WIN_IN_MAX_PLY) {
        return score - ply;
    }
    if (score <= -WIN_IN_MAX_PLY) {
        return score + ply;
    }
    return score;
}

}  // namespace tornval::checkers
