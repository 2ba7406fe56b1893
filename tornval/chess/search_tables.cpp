#include "chess/search_tables.h"

namespace tornval::chess {

SearchTables::SearchTables(std::size_t megabytes) : table_(megabytes) {}

void SearchTables::resize(std::size_t megabytes) { table_.resize(megabytes); }

void SearchTables::clear() {
    table_.clear();
    history_->clear();
}

}  // namespace tornval::chess
