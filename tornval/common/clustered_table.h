#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "common/zeroed_pages.h"

namespace tornval {

// The storage both games' transposition tables are built on: entries in
// clusters of SIZE, a position's key picking one cluster, and the rule by
// which a new search result finds its entry. Within the cluster it takes
// the entry of the same position, else an empty one, else the entry worth
// least: its depth less AGE_PENALTY for every search since it was stored,
// so that shallow results and those left from earlier searches go first
// and deep results of the current search stay. A result of the same
// position that this search stored deeper stays too, unless the new one is
// exact. An Entry is any trivially copyable type with a key, a depth and a
// generation (the search that stored it, 0 when empty), so that an entry of
// zero bytes is an empty one.
//
// The clusters are zeroed pages taken from the system as a whole
// (common/zeroed_pages.h), each touched as the table is made or cleared,
// on several threads where it is large: a search that follows finds every
// page there and pays nothing for it.
inline constexpr int AGE_PENALTY = 8;

template <typename Entry, std::size_t SIZE>
class ClusteredTable {
    static_assert(std::is_trivially_copyable_v<Entry>, "an all-zero entry must be an empty one");

public:
    static constexpr std::size_t BYTES_PER_MEGABYTE = 1024 * 1024;

    explicit ClusteredTable(std::size_t megabytes) { resize(megabytes); }

    // Forgets everything and takes about this many megabytes from now on
    // (at least one cluster); throws std::bad_alloc, keeping a table of one
    // megabyte, when they cannot be had.
    void resize(std::size_t megabytes) {
        // The old table goes first, so that the two never take memory together.
        clusters_.reset();
        count_ = 0;
        generation_ = 1;
        if (take_zeroed(clusters_in(megabytes))) return;
        // A table too large for the memory leaves a small one behind, never none.
        take_zeroed(clusters_in(1));
        throw std::bad_alloc();
    }

    // Forgets everything.
    void clear() {
        zero_pages(clusters_.get(), count_ * sizeof(Cluster));
        generation_ = 1;
    }

    // Starts a new search: what earlier searches stored ages.
    void new_search() {
        // Zero marks an empty entry, so the generation skips it when it wraps.
        generation_ = std::uint8_t(generation_ == 255 ? 1 : generation_ + 1);
    }

    // The search storing now; never 0.
    [[nodiscard]] std::uint8_t generation() const { return generation_; }

    // The entry stored for key, or null when there is none.
    [[nodiscard]] const Entry* probe(std::uint64_t key) const {
        for (const Entry& entry : clusters_[cluster_index(key)].entries) {
            if (entry.generation != 0 && entry.key == key) return &entry;
        }
        return nullptr;
    }

    // Starts fetching key's cluster into the cache, to be probed soon.
    void prefetch(std::uint64_t key) const {
        // A cluster may straddle two cache lines: fetch both ends.
        const char* cluster = reinterpret_cast<const char*>(&clusters_[cluster_index(key)]);
        __builtin_prefetch(cluster);
        __builtin_prefetch(cluster + sizeof(Cluster) - 1);
    }

    // The entry a result for key goes to.
    [[nodiscard]] Entry& slot_for(std::uint64_t key) {
        Entry* entries = clusters_[cluster_index(key)].entries;
        Entry* target = entries;
        int lowest_worth = 0;
        for (std::size_t i = 0; i < SIZE; ++i) {
            Entry& entry = entries[i];
            if (entry.generation == 0 || entry.key == key) return entry;
            const int age = std::uint8_t(generation_ - entry.generation);
            const int worth = entry.depth - AGE_PENALTY * age;
            if (i == 0 || worth < lowest_worth) {
                target = &entry;
                lowest_worth = worth;
            }
        }
        return *target;
    }

    // True when slot, the entry a result for key of depth goes to, holds a
    // deeper result of the same position from this search that the new one,
    // no exact score, must leave there.
    [[nodiscard]] bool keeps(const Entry& slot, std::uint64_t key, int depth, bool exact) const {
        return slot.generation == generation_ && slot.key == key && !exact && depth < slot.depth;
    }

    // How full the table is, in thousandths: the entries of this search in a
    // sample of its clusters.
    [[nodiscard]] int permille_full() const {
        const std::size_t sample = std::min<std::size_t>(SAMPLE_CLUSTERS, count_);
        std::size_t used = 0;
        for (std::size_t i = 0; i < sample; ++i) {
            for (const Entry& entry : clusters_[i].entries) used += entry.generation == generation_ ? 1 : 0;
        }
        return sample == 0 ? 0 : int(used * 1000 / (sample * SIZE));
    }

private:
    static constexpr std::size_t SAMPLE_CLUSTERS = 250;

    struct Cluster {
        Entry entries[SIZE];
    };

    struct Release {
        std::size_t count = 0;
        void operator()(Cluster* clusters) const { release_zeroed_pages(clusters, count * sizeof(Cluster)); }
    };

    // Takes count clusters of zero bytes as the table; false, the table unchanged, when they cannot be had.
    bool take_zeroed(std::size_t count) {
        if (count > SIZE_MAX / sizeof(Cluster)) return false;
        auto* clusters = static_cast<Cluster*>(take_zeroed_pages(count * sizeof(Cluster)));
        if (clusters == nullptr) return false;
        clusters_ = std::unique_ptr<Cluster[], Release>(clusters, Release{count});
        count_ = count;
        return true;
    }

    static std::size_t clusters_in(std::size_t megabytes) {
        return std::max<std::size_t>(1, megabytes * BYTES_PER_MEGABYTE / sizeof(Cluster));
    }

    [[nodiscard]] std::size_t cluster_index(std::uint64_t key) const {
        // The high half of the product maps keys evenly onto any number of clusters.
        return std::size_t((static_cast<unsigned __int128>(key) * count_) >> 64);
    }

    std::unique_ptr<Cluster[], Release> clusters_;
    std::size_t count_ = 0;
    std::uint8_t generation_ = 1;
};

}  // namespace tornval
