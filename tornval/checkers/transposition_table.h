#pragma once

#include <cstddef>
#include <cstdint>

#include "checkers/square.h"
#include "common/clustered_table.h"

namespace tornval::checkers {

// What a stored score says about the true score of its position.
enum class Bound : std::uint8_t { NONE, UPPER, LOWER, EXACT };

// One remembered search result; the best move is kept by its start and end
// squares and the pieces it takes, which pick it out among the legal moves.
struct TTEntry {
    std::uint64_t key = 0;
    Bitboard move_captured = 0;
    std::int16_t score = 0;
    std::int8_t depth = 0;
    Bound bound = Bound::NONE;
    std::int8_t move_from = NO_SQUARE;
    std::int8_t move_to = NO_SQUARE;
    std::uint8_t generation = 0;
};

// A hash table of search results keyed by Zobrist key, in clusters of two
// entries; a new result goes where the rule both games' tables share puts
// it (common/clustered_table.h), so that deep results of the current
// search stay.
class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t megabytes) : entries_(megabytes) {}

    // Starts a new search: what earlier searches stored ages.
    void new_search() { entries_.new_search(); }
    // The entry stored for key, or null when there is none.
    [[nodiscard]] const TTEntry* probe(std::uint64_t key) const { return entries_.probe(key); }
    // Stores an entry (its generation is set here), unless the current
    // search stored a deeper one of the same position and the new one is
    // not exact.
    void store(TTEntry entry);

private:
    ClusteredTable<TTEntry, 2> entries_;
};

// Win scores count plies from the root; the table keeps them counted from
// the stored position, so that they stay right wherever it is met again.
[[nodiscard]] int score_to_tt(int score, int ply);
// Turns a stored score back into one counted from the root.
[[nodiscard]] int score_from_tt(int score, int ply);

}  // namespace tornval::checkers
