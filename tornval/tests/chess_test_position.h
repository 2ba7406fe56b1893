#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chess/movegen.h"
#include "chess/position.h"

namespace tornval::chess {

// The position of a FEN that a test relies on; a malformed one fails the test.
inline Position position_of(const std::string& fen) {
    std::string error;
    const std::optional<Position> pos = Position::from_fen(fen, error);
    EXPECT_TRUE(pos.has_value()) << fen << ": " << error;
    return pos.value_or(Position{});
}

// True when the coordinate move is legal in the position of the FEN.
inline bool is_legal_in(const std::string& fen, const std::string& move) {
    std::string error;
    const std::optional<Position> pos = Position::from_fen(fen, error);
    return pos && parse_uci_move(*pos, move).has_value();
}

}  // namespace tornval::chess
