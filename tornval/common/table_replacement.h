#pragma once

#include <cstddef>
#include <cstdint>

// The rule by which the transposition tables of both games choose where a
// new search result goes. A table holds its entries in clusters, and a
// position's key picks one cluster. Within it the result takes the entry of
// the same position, else an empty one, else the entry worth least: its
// depth less AGE_PENALTY for every search since it was stored, so that
// shallow results and those left from earlier searches go first and deep
// results of the current search stay. An entry is any type with a key, a
// depth and a generation (the search that stored it; 0 when empty).
namespace tornval {

inline constexpr int AGE_PENALTY = 8;

// The entry of cluster where a result for key goes in the search of generation.
template <typename Entry, std::size_t SIZE>
[[nodiscard]] Entry& replacement_slot(Entry (&cluster)[SIZE], std::uint64_t key, std::uint8_t generation) {
    Entry* target = &cluster[0];
    int lowest_worth = 0;
    for (std::size_t i = 0; i < SIZE; ++i) {
        Entry& entry = cluster[i];
        if (entry.generation == 0 || entry.key == key) {
            return entry;
        }
        const int age = std::uint8_t(generation - entry.generation);
        const int worth = entry.depth - AGE_PENALTY * age;
        if (i == 0 || worth < lowest_worth) {
            target = &entry;
            lowest_worth = worth;
        }
    }
    return *target;
}

// True when slot, where a result for key of depth goes, holds a result of
// the same position from the same search that the new one must leave: the
// new one is no exact score and more than shallower_kept plies shallower.
template <typename Entry>
[[nodiscard]] bool keeps_stored_result(const Entry& slot, std::uint64_t key, int depth, bool exact,
                                       std::uint8_t generation, int shallower_kept) {
    return slot.generation == generation && slot.key == key && !exact && depth < slot.depth - shallower_kept;
}

}  // namespace tornval
