#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "chess/correction_history.h"
#include "chess/move_ordering.h"
#include "chess/transposition_table.h"

namespace tornval::chess {

inline constexpr std::size_t DEFAULT_HASH_MEGABYTES = 32;

// What one thread of a search learns and keeps from one move to the next:
// how moves fared (for their ordering) and how the evaluation erred.
struct ThreadHistory {
    OrderingHistory ordering;
    CorrectionHistory correction;

    void clear() {
        ordering.clear();
        correction.clear();
    }
};

// What a player's searches keep from one move to the next, so that one
// move's search helps the next: the transposition table, and each thread's
// history.
// Whoever searches owns them and gives them to every search; nothing else
// may touch them while a search runs.
class SearchTables {
public:
    SearchTables() : SearchTables(DEFAULT_HASH_MEGABYTES) {}
    explicit SearchTables(std::size_t megabytes);

    [[nodiscard]] TranspositionTable& table() { return table_; }
    [[nodiscard]] ThreadHistory& history() { return *history_; }
    // The history of the helper thread index (0 the first) of a search on
    // several threads: every thread learns on its own.
    [[nodiscard]] ThreadHistory& helper_history(std::size_t index);
    // Takes about this many megabytes of table from now on, forgetting what
    // the table held (the history stays); throws std::bad_alloc, keeping a
    // table of one megabyte, when they cannot be had.
    void resize(std::size_t megabytes);
    // Forgets everything.
    void clear();

private:
    TranspositionTable table_;
    // Apart, as it is too large for a stack the tables may live on.
    std::unique_ptr<ThreadHistory> history_ = std::make_unique<ThreadHistory>();
    std::vector<std::unique_ptr<ThreadHistory>> helper_histories_;
};

}  // namespace tornval::chess
