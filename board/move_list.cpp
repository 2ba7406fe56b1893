#include "board/move_list.h"

#include "common/text.h"

namespace analysis {

MoveList move_list_of(const engine_reply::Notation& notation) {
    MoveList list;
    list.moves = notation.moves;
    list.current = notation.current;
    list.first_number = notation.first_number;
    list.second_side_first = notation.second_side_first;
    return list;
}

MoveList move_list_of_moves(std::string_view moves) {
    MoveList list;
    for (const std::string_view word : text::split_words(moves)) list.moves.emplace_back(word);
    list.current = list.moves.size();
    return list;
}

int row_count(const MoveList& list) {
    const std::size_t cells = list.moves.size() + (list.second_side_first ? 1 : 0);
    return static_cast<int>((cells + 1) / 2);
}

MoveCell cell_of(const MoveList& list, std::size_t index) {
    const std::size_t cell = index + (list.second_side_first ? 1 : 0);
    return {static_cast<int>(cell / 2), static_cast<int>(cell % 2)};
}

std::optional<std::size_t> move_at(const MoveList& list, MoveCell cell) {
    if (cell.row < 0 || cell.column < 0 || cell.column > 1) return std::nullopt;
    const std::size_t place = static_cast<std::size_t>(cell.row) * 2 + static_cast<std::size_t>(cell.column);
    const std::size_t skipped = list.second_side_first ? 1 : 0;
    if (place < skipped || place - skipped >= list.moves.size()) return std::nullopt;
    return place - skipped;
}

std::string row_number(const MoveList& list, int row) { return std::to_string(list.first_number + row) + "."; }

std::array<std::string_view, 2> side_names(std::string_view game_type) {
    if (game_type == "chess") return {"White", "Black"};
    return {"Black", "White"};
}

}  // namespace analysis
