#pragma once

#include <optional>
#include <string>

// Turning a pointer position on the board area into a view cell, and two
// view cells into the four-character move that a press sends.
namespace move_entry {

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The view cell under (x, y) on a board area of width x height pixels, with
// cells of width/8 by height/8 and truncation toward zero. Nothing when the
// area is under 8 pixels either way or the cell lies outside the eight
// columns or rows.
[[nodiscard]] std::optional<Cell> cell_at(int x, int y, int width, int height);

// The move from the previous view cell to this one, through the view mapping;
// empty when either cell lies outside the eight columns or rows.
[[nodiscard]] std::string compose_move(Cell from, Cell to, bool reversed);

}  // namespace move_entry
