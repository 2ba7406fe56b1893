#include "chess/transposition_table.h"

#include <algorithm>
#include <new>

#include "chess/search_constants.h"
#include "common/table_replacement.h"

namespace tornval::chess {

namespace {

constexpr std::size_t BYTES_PER_MEGABYTE = 1024 * 1024;
constexpr int SAMPLE_CLUSTERS = 250;
// How much shallower than a stored result of this search a new one of the
// same position, not exact, may be and still replace it.
constexpr int SHALLOWER_KEPT = 2;

}  // namespace

TranspositionTable::TranspositionTable(std::size_t megabytes) { resize(megabytes); }

void TranspositionTable::resize(std::size_t megabytes) {
    const std::size_t count = std::max<std::size_t>(1, megabytes * BYTES_PER_MEGABYTE / sizeof(Cluster));
    // The old table goes first, so that the two never take memory together.
    clusters_ = std::vector<Cluster>();
    generation_ = 1;
    try {
        clusters_.resize(count);
    } catch (const std::bad_alloc&) {
        // A table too large for the memory leaves a small one behind, never none.
        clusters_.resize(std::max<std::size_t>(1, BYTES_PER_MEGABYTE / sizeof(Cluster)));
        throw;
    }
}

void TranspositionTable::new_search() {
    // Zero marks an empty entry, so the generation skips it when it wraps.
    generation_ = std::uint8_t(generation_ == 255 ? 1 : generation_ + 1);
}

void TranspositionTable::clear() {
    std::fill(clusters_.begin(), clusters_.end(), Cluster{});
    generation_ = 1;
}

std::size_t TranspositionTable::cluster_index(std::uint64_t key) const {
    // The high half of the product maps keys evenly onto any number of clusters.
    return std::size_t((static_cast<unsigned __int128>(key) * clusters_.size()) >> 64);
}

const TTEntry* TranspositionTable::probe(std::uint64_t key) const {
    for (const TTEntry& entry : clusters_[cluster_index(key)].entries) {
        if (entry.generation != 0 && entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

void TranspositionTable::store(std::uint64_t key, int depth, int score, int eval, Bound bound, Move move) {
    TTEntry* target = &replacement_slot(clusters_[cluster_index(key)].entries, key, generation_);
    if (keeps_stored_result(*target, key, depth, bound == Bound::EXACT, generation_, SHALLOWER_KEPT)) {
        return;
    }
    // A result without a move keeps the move stored for its position.
    if (target->generation != 0 && target->key == key && move.is_null()) {
        move = Move::from_raw(target->move);
    }
    target->key = key;
    target->score = std::int16_t(score);
    target->eval = std::int16_t(std::clamp(eval, -VALUE_INFINITE, VALUE_INFINITE));
    target->move = move.raw();
    target->depth = std::uint8_t(std::clamp(depth, 0, 255));
    target->generation = generation_;
    target->bound = bound;
}

int TranspositionTable::permille_full() const {
    const int sample = std::min<int>(SAMPLE_CLUSTERS, int(clusters_.size()));
    int used = 0;
    for (int i = 0; i < sample; ++i) {
        for (const TTEntry& entry : clusters_[std::size_t(i)].entries) {
            used += entry.generation == generation_ ? 1 : 0;
        }
    }
    return sample == 0 ? 0 : used * 1000 / (sample * int(CLUSTER_SIZE));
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
