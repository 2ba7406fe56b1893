#pragma once

#include <array>
#include <cstdint>

#include "chess/movegen.h"
#include "chess/search_constants.h"

namespace tornval::chess {

// What the search learns about quiet moves while it runs: two killer moves
// per ply (quiet moves that refuted a sibling) and a history score per side,
// from-square and to-square (how often the move caused a cutoff).
class OrderingHistory {
public:
    // Forgets all killers and history.
    void clear();
    // Remembers a quiet move that caused a cutoff at ply.
    void add_killer(int ply, Move move);
    // True when move is a killer of ply.
    [[nodiscard]] bool is_killer(int ply, Move move) const;
    // Rewards a quiet move that caused a cutoff (bonus > 0) or punishes one tried before it (bonus < 0).
    void update_history(Colour side, Move move, int bonus);
    // The history score of a quiet move.
    [[nodiscard]] int history(Colour side, Move move) const;

private:
    std::array<std::array<Move, 2>, MAX_PLY + 1> killers_{};
    std::array<std::array<std::array<int, 64>, 64>, 2> history_{};
};

// Hands out the moves of a list best-first for the search: the hash move,
// captures and promotions that do not lose material (most valuable victim,
// least valuable attacker), killers, other quiet moves by history, and last
// the captures that lose material.
class MoveOrderer {
public:
    MoveOrderer(const Position& pos, const MoveList& moves, Move hash_move, const OrderingHistory& history, int ply);

    // The next move in order; the null move when all have been given.
    [[nodiscard]] Move next();

private:
    MoveList moves_;
    std::array<int, MAX_MOVES> scores_{};
    int given_ = 0;
};

// Most valuable victim first, least valuable attacker first among equal victims.
[[nodiscard]] int mvv_lva(const Position& pos, Move move);

}  // namespace tornval::chess
