#include "checkers/transposition_table.h"

namespace tornval::checkers {

TranspositionTable::TranspositionTable(int bits)
    : entries_(std::size_t{1} << bits), mask_((std::uint64_t{1} << bits) - 1) {}

const TableEntry* TranspositionTable::probe(std::uint64_t key) const {
    const TableEntry& entry = entries_[key & mask_];
    return entry.bound != Bound::NONE && entry.key == key ? &entry : nullptr;
}

void TranspositionTable::store(const TableEntry& entry) {
    TableEntry& slot = entries_[entry.key & mask_];
    if (slot.key == entry.key && slot.depth > entry.depth && entry.bound != Bound::EXACT) {
        return;
    }
    slot = entry;
}

}  // namespace tornval::checkers
