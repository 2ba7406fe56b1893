/*
 * Checks which entry a full cluster gives up for a new result, when a stored result is kept, and
 * that clearing or resizing empties the table. With a single cluster, all keys compete for the
 * same three entries. Results are written through the reference slot_for returns, stamped with the
 * table's current generation, and new_search then ages them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/clustered_table.h"

namespace tornval {
namespace {

struct Entry {
    std::uint64_t key = 0;
    int depth = 0;
    std::uint8_t generation = 0;
};

// A table of one cluster of three entries (no megabyte at all).
using OneCluster = ClusteredTable<Entry, 3>;

struct Stored {
    std::uint64_t key;
    int depth;
    int searches_ago;
};

// Stores the results, the oldest first, starting new searches between
// them as they are apart, after searches_before searches of nothing.
void store_all(OneCluster& table, std::vector<Stored> stored, int searches_before = 0) {
    for (int i = 0; i < searches_before; ++i) table.new_search();
    // Stable, so results of equal age are stored in the order given, which the case of equal
    // depths relies on.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Stored& a, const Stored& b) { return a.searches_ago > b.searches_ago; });
    int age = stored.empty() ? 0 : stored.front().searches_ago;
    for (const Stored& result : stored) {
        // For ages 3, 0 and 0, the first result is stored, three searches start, and the other two
        // share the last generation.
        for (; age > result.searches_ago; --age) table.new_search();
        Entry& slot = table.slot_for(result.key);
        slot = Entry{result.key, result.depth, table.generation()};
    }
    for (; age > 0; --age) table.new_search();
}

TEST(ClusteredTable, AResultTakesItsPositionAnEmptyEntryOrTheOneWorthLeast) {
    struct Case {
        const char* name;
        std::vector<Stored> stored;
        int searches_before;
        std::uint64_t new_key;
        // An unused entry has key 0, so no case may store a result under that key.
        std::uint64_t replaced_key;  // 0: an empty entry
    };
    const std::vector<Case> cases = {
        {"its own position, however deep the others", {{1, 2, 0}, {2, 1, 0}, {3, 9, 0}}, 0, 3, 3},
        {"an empty entry", {{1, 2, 0}, {2, 1, 0}}, 0, 4, 0},
        {"the shallowest of this search", {{1, 6, 0}, {2, 3, 0}, {3, 4, 0}}, 0, 4, 2},
        {"the first of equal worth", {{1, 4, 0}, {2, 4, 0}, {3, 4, 0}}, 0, 4, 1},
        {"a deep one of a search long ago", {{1, 3, 0}, {2, 20, 3}, {3, 3, 0}}, 0, 4, 2},
        {"a deeper one of the last search before shallower ones", {{1, 12, 1}, {2, 5, 0}, {3, 6, 0}}, 0, 4, 1},
        {"an old one across the wrap of the search count", {{1, 10, 1}, {2, 3, 0}, {3, 4, 0}}, 254, 4, 1},
    };
    for (const Case& c : cases) {
        OneCluster table(0);
        store_all(table, c.stored, c.searches_before);
        // slot_for leaves the old contents in place, so the key read here is the one a write would
        // evict.
        EXPECT_EQ(table.slot_for(c.new_key).key, c.replaced_key) << c.name;
    }
}

TEST(ClusteredTable, AShallowerResultLeavesADeeperOneOfTheSameSearchUnlessExact) {
    OneCluster table(0);
    store_all(table, {{7, 10, 0}});
    const Entry& stored = table.slot_for(7);
    EXPECT_TRUE(table.keeps(stored, 7, 9, false));
    EXPECT_FALSE(table.keeps(stored, 7, 10, false)) << "as deep replaces";
    EXPECT_FALSE(table.keeps(stored, 7, 9, true)) << "an exact score replaces";
    EXPECT_FALSE(table.keeps(stored, 8, 1, false)) << "another position's result replaces";
    // Only the table's generation moves on while the entry keeps its own, so even depth 1 now
    // replaces depth 10.
    table.new_search();
    EXPECT_FALSE(table.keeps(stored, 7, 1, false)) << "a result of an earlier search gives way";
}

TEST(ClusteredTable, ProbeFindsStoredPositionsAndClearAndResizeForgetThem) {
    OneCluster table(1);
    EXPECT_EQ(table.probe(5), nullptr);
    table.slot_for(5) = Entry{5, 3, table.generation()};
    ASSERT_NE(table.probe(5), nullptr);
    EXPECT_EQ(table.probe(5)->depth, 3);
    EXPECT_EQ(table.probe(6), nullptr);
    table.clear();
    EXPECT_EQ(table.probe(5), nullptr);
    // Stored anew because clear emptied the table; without it the probe after resize would prove
    // nothing.
    table.slot_for(5) = Entry{5, 3, table.generation()};
    table.resize(2);
    EXPECT_EQ(table.probe(5), nullptr);
    EXPECT_EQ(table.permille_full(), 0);
}

}  // namespace
}  // namespace tornval
