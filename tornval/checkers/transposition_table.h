#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checkers/square.h"

namespace tornval::checkers {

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
};

// A fixed-size hash table of search results, replaced by depth.
class TranspositionTable {
public:
    // A table of 2^bits entries.
    explicit TranspositionTable(int bits);

    // The entry stored for key, or nullptr.
    [[nodiscard]] const TTEntry* probe(std::uint64_t key) const;
    // Stores an entry unless a deeper result for the same key is kept.
    void store(const TTEntry& entry);

private:
    std::vector<TTEntry> entries_;
    std::uint64_t mask_;
};

// Win scores count plies from the root; the table keeps them counted from
// the stored position, so that they stay right wherever it is met again.
[[nodiscard]] int score_to_tt(int score, int ply);
// Turns a stored score back into one counted from the root.
[[nodiscard]] int score_from_tt(int score, int ply);

}  // namespace tornval::checkers
