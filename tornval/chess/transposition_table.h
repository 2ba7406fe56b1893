#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chess/move.h"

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
// entries. A new result goes where the rule both games' tables share puts it
// (common/table_replacement.h): the same position, else the entry worth
// least, so that deep results of the current search stay.
class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t megabytes);

    // Starts a new search: what earlier searches stored ages.
    void new_search();
    // Forgets everything.
    void clear();
    // Forgets everything and takes about this many megabytes from now on;
    // throws std::bad_alloc, keeping a table of one megabyte, when they cannot be had.
    void resize(std::size_t megabytes);
    // The entry stored for key, or null when there is none.
    [[nodiscard]] const TTEntry* probe(std::uint64_t key) const;
    // Stores a result, unless the current search stored a deeper one of the
    // same position and the new one is not exact; an existing result of the
    // same position keeps its move when the new one has none.
    void store(std::uint64_t key, int depth, int score, int eval, Bound bound, Move move);
    // How full the table is, in thousandths, from a sample of its clusters.
    [[nodiscard]] int permille_full() const;

private:
    static constexpr std::size_t CLUSTER_SIZE = 4;
    struct Cluster {
        TTEntry entries[CLUSTER_SIZE];
    };

    [[nodiscard]] std::size_t cluster_index(std::uint64_t key) const;

    std::vector<Cluster> clusters_;
    std::uint8_t generation_ = 1;
};

// Mate scores count plies from the root; the table keeps them counted from
// the stored position, so that they stay right wherever it is met again.
[[nodiscard]] int score_to_tt(int score, int ply);
// Turns a stored score back into one counted from the root.
[[nodiscard]] int score_from_tt(int score, int ply);

}  // namespace tornval::chess
