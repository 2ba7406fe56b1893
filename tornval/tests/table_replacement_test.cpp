/*
 * Checks the two decisions made when a search result is stored: which of three entries it goes
 * into, and whether a result already there is kept instead. The tests use a small entry type of
 * their own, so no real table is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/table_replacement.h"

namespace tornval {
namespace {

struct Entry {
    // Zero marks an empty entry, as in the second case below.
    std::uint64_t key = 0;
    int depth = 0;
    std::uint8_t generation = 0;
};

// A cluster of three entries stored by searches of the given generations.
struct SlotCase {
    const char* name;
    std::vector<Entry> stored;
    std::uint64_t key;
    std::uint8_t generation;
    int expected_slot;
};

TEST(TableReplacement, AResultTakesItsPositionAnEmptyEntryOrTheOneWorthLeast) {
    // Entries are written as key, depth, generation. Age can outweigh depth: at generation 5,
    // depth 20 from generation 2 gives way before depth 3 of the current search. In the last row
    // the age is 1 - 255, which is 2 in eight bits, so depth 10 is two searches old and goes
    // before depths 3 and 4.
    const std::vector<SlotCase> cases = {
        {"the same position, however deep the others", {{1, 2, 5}, {2, 1, 5}, {3, 9, 5}}, 3, 5, 2},
        {"an empty entry before one worth less", {{1, 2, 5}, {0, 0, 0}, {3, 1, 5}}, 4, 5, 1},
        {"the shallowest of this search", {{1, 6, 5}, {2, 3, 5}, {3, 4, 5}}, 4, 5, 1},
        {"the first of equal worth", {{1, 4, 5}, {2, 4, 5}, {3, 4, 5}}, 4, 5, 0},
        {"a deep one of a search long ago", {{1, 3, 5}, {2, 20, 2}, {3, 3, 5}}, 4, 5, 1},
        {"a deeper one of the last search before shallower ones of this", {{1, 12, 4}, {2, 5, 5}, {3, 6, 5}}, 4, 5, 0},
        {"ages counted across the generation's wrap", {{1, 10, 255}, {2, 3, 1}, {3, 4, 1}}, 4, 1, 0},
    };
    for (const SlotCase& c : cases) {
        Entry cluster[3];
        for (std::size_t i = 0; i < 3; ++i) cluster[i] = c.stored[i];
        // The slot comes back as a reference into the cluster, so its address less the start of
        // the array is its index.
        EXPECT_EQ(&replacement_slot(cluster, c.key, c.generation) - cluster, c.expected_slot) << c.name;
    }
}

TEST(TableReplacement, AShallowerResultLeavesADeeperOneOfTheSameSearchUnlessExact) {
    const Entry stored{7, 10, 3};
    EXPECT_TRUE(keeps_stored_result(stored, 7, 9, false, 3, 0));
    EXPECT_FALSE(keeps_stored_result(stored, 7, 10, false, 3, 0)) << "as deep replaces";
    EXPECT_FALSE(keeps_stored_result(stored, 7, 9, true, 3, 0)) << "an exact score replaces";
    EXPECT_FALSE(keeps_stored_result(stored, 7, 1, false, 4, 0)) << "a result of an earlier search gives way";
    EXPECT_FALSE(keeps_stored_result(stored, 8, 1, false, 3, 0)) << "another position's result gives way";
    // The last argument is a margin in plies: 8 + 2 reaches the stored depth 10 and replaces it,
    // while 7 + 2 in the next check falls short.
    EXPECT_FALSE(keeps_stored_result(stored, 7, 8, false, 3, 2)) << "within the plies a table lets replace";
    EXPECT_TRUE(keeps_stored_result(stored, 7, 7, false, 3, 2));
}

}  // namespace
}  // namespace tornval
