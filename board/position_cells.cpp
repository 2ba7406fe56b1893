#include "board/position_cells.h"

namespace board {

namespace {

constexpr int CELL_COUNT = 64;

}  // namespace

std::vector<PlacedPiece> pieces_to_draw(std::string_view text) {
    std::vector<PlacedPiece> pieces;
    int cell = 0;
    // Reading stops at the board's end, so a long text cannot run the count past int.
    for (const char c : text) {
        if (c == ' ' || cell >= CELL_COUNT) break;
        if (c >= '1' && c <= '8') {
            cell += c - '0';
        } else if (PIECE_LETTERS.find(c) != std::string_view::npos) {
            pieces.push_back({cell++, c});
        }
    }
    return pieces;
}

}  // namespace board
