#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "chess/correction_history.h"
#include "chess/move_ordering.h"
#include "chess/transposition_table.h"

namespace tornval::chess {

inline constexpr std::size_t DEFAULT_HASH_MEGABYTES = 32;

// What a player's searches keep from one move to the next, so that one
// move's search helps the next: the transposition table, and the history of
// the move ordering and the evaluation's corrections (one per thread).
// Whoever searches owns them and gives them to every search; nothing else
// may touch them while a search runs.
class SearchTables {
public:
    SearchTables() : SearchTables(DEFAULT_HASH_MEGABYTES) {}
    explicit SearchTables(std::size_t megabytes);

    [[nodiscard]] TranspositionTable& table() { return table_; }
    [[nodiscard]] OrderingHistory& history() { return *history_; }
    // The history of the helper thread index (0 the first) of a search on
    // several threads: every thread orders its moves by its own.
    [[nodiscard]] OrderingHistory& helper_history(std::size_t index);
    // The evaluation's corrections learned by the first thread, and by helper thread index.
    [[nodiscard]] CorrectionHistory& correction() { return *correction_; }
    [[nodiscard]] CorrectionHistory& helper_correction(std::size_t index);
    // Takes about this many megabytes of table from now on, forgetting what
    // the table held (the history stays); throws std::bad_alloc, keeping a
    // table of one megabyte, when they cannot be had.
    void resize(std::size_t megabytes);
    // Forgets everything.
    void clear();

private:
    TranspositionTable table_;
    // Apart, as it is too large for a stack the tables may live on.
    std::unique_ptr<OrderingHistory> history_ = std::make_unique<OrderingHistory>();
    std::vector<std::unique_ptr<OrderingHistory>> helper_histories_;
    std::unique_ptr<CorrectionHistory> correction_ = std::make_unique<CorrectionHistory>();
    std::vector<std::unique_ptr<CorrectionHistory>> helper_corrections_;
};

}  // namespace tornval::chess
