// Two position texts through both readers of the board: the one that finds
// the changed squares and the one that draws. The changes are exactly the
// cells that differ, and on texts of the usual alphabet both readers agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_text.h"
#include "board/position_cells.h"
#include "fuzz_require.h"

namespace {

// Piece letters, digits 1 to 8, '/' and a space that ends the text: what
// both readers read alike.
bool is_usual_text(std::string_view text) {
    for (const char c : text)
        if (c != '/' && c != ' ' && !(c >= '1' && c <= '8') && board::PIECE_LETTERS.find(c) == std::string_view::npos)
            return false;
    return true;
}

void check_drawing(std::string_view text) {
    const std::vector<board::PlacedPiece> pieces = board::pieces_to_draw(text);
    int previous = -1;
    for (const board::PlacedPiece& piece : pieces) {
        FUZZ_REQUIRE(piece.cell > previous && piece.cell < 64);
        FUZZ_REQUIRE(board::PIECE_LETTERS.find(piece.letter) != std::string_view::npos);
        previous = piece.cell;
    }
    if (!is_usual_text(text)) return;
    board::Cells cells;
    board::expand_position(text, cells);
    std::vector<board::PlacedPiece> filled;
    for (int cell = 0; cell < 64; ++cell)
        if (cells[std::size_t(cell)] != ' ') filled.push_back({cell, cells[std::size_t(cell)]});
    FUZZ_REQUIRE(filled == pieces);
}

void check_changes(std::string_view new_text, std::string_view old_text) {
    board::Cells new_cells;
    board::Cells old_cells;
    board::expand_position(new_text, new_cells);
    board::expand_position(old_text, old_cells);
    board::ChangeList changes;
    board::changed_squares(new_text, old_text, changes);
    FUZZ_REQUIRE(changes.count >= 0 && changes.count <= 64);
    int listed = 0;
    for (int square = 0; square < 64; ++square) {
        if (new_cells[std::size_t(square)] == old_cells[std::size_t(square)]) continue;
        FUZZ_REQUIRE(listed < changes.count && changes.squares[std::size_t(listed)] == square);
        ++listed;
    }
    FUZZ_REQUIRE(listed == changes.count);

    board::ChangeList reversed;
    board::changed_squares(old_text, new_text, reversed);
    FUZZ_REQUIRE(reversed.count == changes.count && reversed.squares == changes.squares);
    board::ChangeList none;
    board::changed_squares(new_text, new_text, none);
    FUZZ_REQUIRE(none.count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first line is the new text, the rest the old one.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view new_text = input.substr(0, newline);
    const std::string_view old_text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    check_drawing(new_text);
    check_drawing(old_text);
    check_changes(new_text, old_text);
    return 0;
}
