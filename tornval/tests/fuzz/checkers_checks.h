#pragma once

#include <string>

#include "checkers/board.h"
#include "checkers/movegen.h"
#include "checkers/pdn_fen.h"
#include "checkers/position_text.h"
#include "fuzz_require.h"

// Properties of every draughts position the readers accept.
namespace tornval::fuzzing {

// The board's position text and its PDN FEN both read back as the same board.
inline void check_checkers_texts(const checkers::Board& board) {
    std::string error;
    const auto from_text = checkers::parse_position(checkers::format_position(board), error);
    FUZZ_REQUIRE(from_text.has_value() && *from_text == board);
    const auto from_fen = checkers::parse_pdn_fen(checkers::format_pdn_fen(board), error);
    FUZZ_REQUIRE(from_fen.has_value() && *from_fen == board);
}

// Every legal move leads to a position that can occur in a game, with the
// other side to move and the key a fresh computation gives.
inline void check_checkers_moves(const checkers::Board& board) {
    checkers::MoveList moves;
    checkers::generate_moves(board, moves);
    for (const checkers::Move& move : moves) {
        FUZZ_REQUIRE(move.hop_count >= 1 && move.hop_count <= checkers::MAX_HOPS);
        checkers::Board child = board;
        checkers::make_move(child, move);
        std::string error;
        FUZZ_REQUIRE(checkers::check_board(child, error));
        FUZZ_REQUIRE(child.side != board.side);
        checkers::Board fresh = child;
        fresh.refresh_key();
        FUZZ_REQUIRE(fresh.key == child.key);
    }
}

}  // namespace tornval::fuzzing
