#include "board/board_text.h"

namespace board {

// clang-format off
const int square_colour[8][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0},
};
// clang-format on

void expand_position(std::string_view text, Cells& cells) {
    cells.fill(' ');
    std::size_t square = 0;
    for (const char c : text) {
        if (square >= cells.size() || c == ' ') break;
        if (c == '/') continue;
        if (c >= '1' && c <= '9') {
            square += static_cast<std::size_t>(c - '0');
        } else {
            cells[square++] = c;
        }
    }
}

void changed_squares(std::string_view new_text, std::string_view old_text, ChangeList& changes) {
    Cells new_cells;
    Cells old_cells;
    expand_position(new_text, new_cells);
    expand_position(old_text, old_cells);
    changes.count = 0;
    for (int i = 0; i < 64; ++i) {
        if (new_cells[i] != old_cells[i]) changes.squares[changes.count++] = i;
    }
}

std::string square_name(int index) {
    if (index < 0 || index > 63) return {};
    return {file_letters[index % 8], rank_letters[index / 8]};
}

}  // namespace board
