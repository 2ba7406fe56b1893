#include "board/move_entry.h"

#include "board/board_text.h"

namespace move_entry {

namespace {

constexpr bool on_board(const Cell& cell) {
    return cell.column >= 0 && cell.column <= 7 && cell.row >= 0 && cell.row <= 7;
}

}  // namespace

std::optional<Cell> cell_at(int x, int y, int width, int height) {
    const int cell_width = width / 8;
    const int cell_height = height / 8;
    if (cell_width <= 0 || cell_height <= 0) return std::nullopt;
    // Integer division truncates toward zero, so a pointer less than one cell
    // left of or above the board still lands in column or row 0.
    const Cell cell{x / cell_width, y / cell_height};
    if (!on_board(cell)) return std::nullopt;
    return cell;
}

std::string compose_move(Cell from, Cell to, bool reversed) {
    // No move can be named for a cell off the board; the letter tables have eight entries.
    if (!on_board(from) || !on_board(to)) return {};
    return {board::file_letters[board::view_column(from.column, reversed)],
            board::rank_letters[board::view_row(from.row, reversed)],
            board::file_letters[board::view_column(to.column, reversed)],
            board::rank_letters[board::view_row(to.row, reversed)]};
}

}  // namespace move_entry
