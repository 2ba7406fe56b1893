#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chess/movegen.h"
#include "chess/position.h"

namespace tornval::chess {

// Positions the conversation tests meet again and again, as FEN.
inline const std::string START = std::string(START_FEN);
inline const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
inline const std::string AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
inline const std::string AFTER_E4_E5_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";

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
