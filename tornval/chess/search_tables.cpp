#include "chess/search_tables.h"

namespace tornval::chess {

SearchTables::SearchTables(std::size_t megabytes) : table_(megabytes) {}

void SearchTables::resize(std::size_t megabytes) { table_.resize(megabytes); }

ThreadHistory& SearchTables::helper_history(std::size_t index) {
    while (helper_histories_.size() <= index) {
        helper_histories_.push_back(std::make_unique<ThreadHistory>());
    }
    return *helper_histories_[index];
}

void SearchTables::clear() {
    table_.clear();
    history_->clear();
    for (const std::unique_ptr<ThreadHistory>& history : helper_histories_) history->clear();
}

}  // namespace tornval::chess
