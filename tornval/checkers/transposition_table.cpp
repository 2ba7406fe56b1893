#include "checkers/transposition_table.h"

#include <algorithm>

#include "checkers/search_constants.h"
#include "common/table_replacement.h"

namespace tornval::checkers {

namespace {

constexpr std::size_t BYTES_PER_MEGABYTE = 1024 * 1024;
// How much shallower than a stored result of this search a new one of the
// same position, not exact, may be and still replace it.
constexpr int SHALLOWER_KEPT = 0;

}  // namespace

TranspositionTable::TranspositionTable(std::size_t megabytes)
    : clusters_(std::max<std::size_t>(1, megabytes * BYTES_PER_MEGABYTE / sizeof(Cluster))) {}

void TranspositionTable::new_search() {
    // Zero marks an empty entry, so the generation skips it when it wraps.
    generation_ = static_cast<std::uint8_t>(generation_ == 255 ? 1 : generation_ + 1);
}

std::size_t TranspositionTable::cluster_index(std::uint64_t key) const {
    // The high half of the product maps keys evenly onto any number of clusters.
    return static_cast<std::size_t>((static_cast<unsigned __int128>(key) * clusters_.size()) >> 64);
}

const TTEntry* TranspositionTable::probe(std::uint64_t key) const {
    for (const TTEntry& entry : clusters_[cluster_index(key)].entries) {
        if (entry.generation != 0 && entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

void TranspositionTable::store(TTEntry entry) {
    TTEntry& target = replacement_slot(clusters_[cluster_index(entry.key)].entries, entry.key, generation_);
    if (keeps_stored_result(target, entry.key, entry.depth, entry.bound == Bound::EXACT, generation_, SHALLOWER_KEPT)) {
        return;
    }
    entry.generation = generation_;
    target = entry;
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
