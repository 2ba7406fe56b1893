#pragma once

#include <cstddef>
#include <cstdint>

#include "chess/move.h"
#include "common/clustered_table.h"

namespace tornval::chess {

// What a stored score says about the true score of its position.
enum class Bound : std::uint8_t { NONE, UPPER, LOWER, EXACT };

// One remembered search result.
struct TTEntry {
    std::uint64_t key = 0;
    std::int16_t score = 0;
    std::int16_t eval = 0;
    std::uint16_t move = 0;
    std::uint8_t depth = 0;
    std::uint8_t generation = 0;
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
    // The entry stored for key, or null when there is none.
    [[nodiscard]] const TTEntry* probe(std::uint64_t key) const { return entries_.probe(key); }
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
