#include "board/move_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "board/board_text.h"
#include "board/position_cells.h"

namespace move_entry {

namespace {

constexpr bool on_board(const Cell& cell) {
    return cell.column >= 0 && cell.column <= 7 && cell.row >= 0 && cell.row <= 7;
}

// The square index (0 = a8 .. 63 = h1) of a square's name, or nothing.
std::optional<int> square_index(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
    return ('8' - rank) * 8 + (file - 'a');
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

bool is_promotion(std::string_view board_text, std::string_view move, bool chess) {
    if (!chess || move.size() != 4) return false;
    const std::optional<int> from = square_index(move[0], move[1]);
    const std::optional<int> to = square_index(move[2], move[3]);
    if (!from || !to || std::abs(move[0] - move[2]) > 1) return false;
    // The piece as the board draws it on the square the move starts from.
    char piece = ' ';
    for (const board::PlacedPiece& placed : board::pieces_to_draw(board_text)) {
        if (placed.cell == *from) piece = placed.letter;
    }
    if (piece == 'P') return move[1] == '7' && move[3] == '8';
    if (piece == 'p') return move[1] == '2' && move[3] == '1';
    return false;
}

std::string promotion_move(std::string_view move, char piece) {
    if (std::find(PROMOTION_PIECES.begin(), PROMOTION_PIECES.end(), piece) == PROMOTION_PIECES.end()) return {};
    return std::string(move) + piece;
}

std::optional<char> promotion_piece_for_key(char key) {
    const char piece = char(std::tolower(static_cast<unsigned char>(key)));
    if (std::find(PROMOTION_PIECES.begin(), PROMOTION_PIECES.end(), piece) == PROMOTION_PIECES.end()) {
        return std::nullopt;
    }
    return piece;
}

}  // namespace move_entry
