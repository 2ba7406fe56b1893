#include "chess/search_tables.h"

namespace tornval::chess {

SearchTables::SearchTables(std::size_t megabytes) : table_(megabytes) {}

void SearchTables::resize(std::size_t megabytes) { table_.resize(megabytes); }

OrderingHistory& SearchTables::helper_history(std::size_t index) {
    while (helper_histories_.size() <= index) {
        helper_histories_.push_back(std::make_unique<OrderingHistory>());
    }
    return *helper_histories_[index];
}

CorrectionHistory& SearchTables::helper_correction(std::size_t index) {
    while (helper_corrections_.size() <= index) {
        helper_corrections_.push_back(std::make_unique<CorrectionHistory>());
    }
    return *helper_corrections_[index];
}

void SearchTables::clear() {
    table_.clear();
    history_->clear();
    for (const std::unique_ptr<OrderingHistory>& history : helper_histories_) history->clear();
    correction_->clear();
    for (const std::unique_ptr<CorrectionHistory>& correction : helper_corrections_) correction->clear();
}

}  // namespace tornval::chess
