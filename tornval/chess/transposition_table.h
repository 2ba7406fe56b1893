#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "chess/move.h"
#include "common/clustered_table.h"
#include "common/relaxed_atomic.h"

namespace tornval::chess {

// What a stored score says about the true score of its position.
enum class Bound : std::uint8_t { NONE, UPPER, LOWER, EXACT };

// One remembered search result, as the table holds it. The threads of one
// search share the table and read and write entries at the same time, so
// every field is read and written atomically on its own; check, a hash of
// the key and the other fields, tells a consistent entry from one read
// while another thread wrote it.
struct TTEntry {
    RelaxedAtomic<std::uint64_t> key = 0;
    RelaxedAtomic<std::uint32_t> check = 0;
    RelaxedAtomic<std::int16_t> score = 0;
    RelaxedAtomic<std::int16_t> eval = 0;
    RelaxedAtomic<std::uint16_t> move = 0;
    RelaxedAtomic<std::uint8_t> depth = 0;
    RelaxedAtomic<std::uint8_t> generation = 0;
    RelaxedAtomic<Bound> bound = Bound::NONE;
};

// What an entry held when it was read. The move may be any move, not one
// of its position (two positions may share a key, another thread may have
// half written the entry): check that it is legal before playing it.
struct TTData {
    int score = 0;
    int eval = 0;
    std::uint16_t move = 0;
    int depth = 0;
    Bound bound = Bound::NONE;
};

// A hash table of search results keyed by Zobrist key, in clusters of four
// entries; a new result goes where the rule both games' tables share puts
// it (common/clustered_table.h), so that deep results of the current
// search stay.
class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t megabytes) : entries_(megabytes) {}

    // Starts a new search: what earlier searches stored ages.
    void new_search() { entries_.new_search(); }
    // Forgets everything.
    void clear() { entries_.clear(); }
    // Forgets everything and takes about this many megabytes from now on;
    // throws std::bad_alloc, keeping a table of one megabyte, when they cannot be had.
    void resize(std::size_t megabytes) { entries_.resize(megabytes); }
    // What is stored for key, or nothing when there is nothing or the entry
    // was being written while it was read.
    [[nodiscard]] std::optional<TTData> probe(std::uint64_t key) const;
    // Starts fetching key's entries into the cache, to be probed soon.
    void prefetch(std::uint64_t key) const { entries_.prefetch(key); }
    // Stores a result, unless the current search stored a deeper one of the
    // same position and the new one is not exact; an existing result of the
    // same position keeps its move when the new one has none.
    void store(std::uint64_t key, int depth, int score, int eval, Bound bound, Move move);
    // How full the table is, in thousandths, from a sample of its clusters.
    [[nodiscard]] int permille_full() const { return entries_.permille_full(); }

private:
    ClusteredTable<TTEntry, 4> entries_;
};

// Mate scores count plies from the root; the table keeps them counted from
// the stored position, so that they stay right wherever it is met again.
[[nodiscard]] int score_to_tt(int score, int ply);
// Turns a stored score back into one counted from the root.
[[nodiscard]] int score_from_tt(int score, int ply);

}  // namespace tornval::chess
