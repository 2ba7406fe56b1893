#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_reply.h"

// The game's moves as the window Moves and analysis lists them: read from the
// engine's "# notation" reply, or from a plain "moves" line of an engine that
// gives no notation, laid out as a table of move pairs.
namespace analysis {

struct MoveList {
    std::vector<std::string> moves;
    std::size_t current = 0;         // how many of the moves lead to the position shown
    int first_number = 1;            // the number of the first row
    bool second_side_first = false;  // the first row's first cell stays empty

    friend bool operator==(const MoveList&, const MoveList&) = default;
};

// A cell of the table: a row per move number, column 0 for the first side's
// move and 1 for the other's.
struct MoveCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const MoveCell&, const MoveCell&) = default;
};

// The list of the engine's "# notation CURRENT 1. e4 e5 2. Nf3".
[[nodiscard]] MoveList move_list_of(const engine_reply::Notation& notation);
// The list of a moves reply's moves ("e2e4 e7e5"): every move, the last one current.
[[nodiscard]] MoveList move_list_of_moves(std::string_view moves);

[[nodiscard]] int row_count(const MoveList& list);
// The cell of the move at index.
[[nodiscard]] MoveCell cell_of(const MoveList& list, std::size_t index);
// The index of the move in a cell; nothing for an empty cell.
[[nodiscard]] std::optional<std::size_t> move_at(const MoveList& list, MoveCell cell);
// The number shown on a row: "1." and so on.
[[nodiscard]] std::string row_number(const MoveList& list, int row);

// The heads of the two columns, the side that moves first on the left:
// White and Black in chess; Black and White in checkers, whose players call
// the side that moves first Black. Any game type other than "chess" is
// checkers, as the board draws it.
[[nodiscard]] std::array<std::string_view, 2> side_names(std::string_view game_type);

}  // namespace analysis
