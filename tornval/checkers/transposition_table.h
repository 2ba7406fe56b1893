#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checkers/square.h"

namespace tornval::checkers {

enum class Bound : std::uint8_t { NONE, UPPER, LOWER, EXACT };

// One remembered search result; the best move is kept by its start and end
// squares and the pieces it takes, which pick it out among the legal moves.
struct TableEntry {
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
    [[nodiscard]] const TableEntry* probe(std::uint64_t key) const;
    // Stores an entry unless a deeper result for the same key is kept.
    void store(const TableEntry& entry);

private:
    std::vector<TableEntry> entries_;
    std::uint64_t mask_;
};

}  // namespace tornval::checkers
