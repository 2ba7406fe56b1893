#pragma once

#include <string>

#include "chess/movegen.h"
#include "chess/position.h"
#include "chess/san.h"
#include "fuzz_require.h"

// Properties of every position the chess readers accept.
namespace tornval::fuzzing {

// The FEN of the position reads back as the same position with the same key.
inline void check_fen_round_trip(const chess::Position& pos) {
    std::string error;
    const std::string fen = pos.fen();
    const auto again = chess::Position::from_fen(fen, error);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->fen() == fen && again->key() == pos.key());
    FUZZ_REQUIRE(fen.starts_with(pos.placement() + " "));
}

// Every legal move is found by its coordinates, leaves its own king safe,
// gives check exactly when gives_check says so, keeps the incremental key
// equal to a fresh one, and is taken back without a trace.
inline void check_legal_moves(const chess::Position& pos) {
    chess::MoveList moves;
    chess::generate_legal(pos, moves);
    FUZZ_REQUIRE(moves.size() == chess::count_legal(pos));
    chess::MoveList split;
    chess::generate_captures(pos, split);
    chess::generate_quiets(pos, split);
    FUZZ_REQUIRE(split.size() == moves.size());
    for (const chess::Move move : split) FUZZ_REQUIRE(moves.contains(move));

    const std::string fen = pos.fen();
    chess::Position child = pos;
    for (const chess::Move move : moves) {
        FUZZ_REQUIRE(chess::parse_uci_move(pos, move.to_uci()) == move);
        const bool check = pos.gives_check(move);
        child.make_move(move);
        FUZZ_REQUIRE(!child.is_attacked(child.king_square(~child.side_to_move()), child.side_to_move()));
        FUZZ_REQUIRE(child.in_check() == check);
        check_fen_round_trip(child);
        child.unmake_move(move);
        FUZZ_REQUIRE(child.fen() == fen && child.key() == pos.key());
    }
}

// Every legal move's SAN names that move and no other, and says check and mate.
inline void check_san_of_every_move(const chess::Position& pos) {
    chess::MoveList moves;
    chess::generate_legal(pos, moves);
    chess::Position child = pos;
    for (const chess::Move move : moves) {
        const std::string san = chess::to_san(pos, move);
        FUZZ_REQUIRE(chess::parse_san(pos, san) == move);
        child.make_move(move);
        const bool mate = child.in_check() && chess::count_legal(child) == 0;
        FUZZ_REQUIRE(san.ends_with('#') == mate);
        FUZZ_REQUIRE(san.ends_with('+') == (child.in_check() && !mate));
        child.unmake_move(move);
    }
}

}  // namespace tornval::fuzzing
