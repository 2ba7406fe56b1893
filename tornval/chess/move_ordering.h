#pragma once

#include <array>
#include <cstdint>

#include "chess/movegen.h"
#include "chess/search_constants.h"

namespace tornval::chess {

// A history score's bound: every update pulls the score towards it, so
// scores stay in [-HISTORY_MAX, HISTORY_MAX] and recent results weigh more.
inline constexpr int HISTORY_MAX = 16384;

// One slice of the continuation history: the scores of the moves that
// follow one earlier move (a piece arriving on a square).
using ContinuationSlice = std::array<std::array<std::int16_t, 64>, 12>;

// What the search learns about moves while it runs: two killer moves per
// ply (quiet moves that refuted a sibling), the quiet move that last
// refuted each move (counter move), and history scores of how often a move
// caused a cutoff: by side, from-square and to-square; by the moving piece
// and target after the move one and two plies before (continuation); and
// for captures by the piece, its target and the captured type.
class OrderingHistory {
public:
    // Forgets all killers and history.
    void clear();
    // Forgets the killers only (they belong to one search's plies).
    void clear_killers();
    // Remembers a quiet move that caused a cutoff at ply.
    void add_killer(int ply, Move move);
    // True when move is a killer of ply.
    [[nodiscard]] bool is_killer(int ply, Move move) const;
    // The killer of ply in slot 0 or 1.
    [[nodiscard]] Move killer(int ply, int slot) const { return killers_[std::size_t(ply)][std::size_t(slot)]; }

    void set_counter(Piece previous_piece, Square previous_to, Move move) {
        counters_[previous_piece][previous_to] = move;
    }
    [[nodiscard]] Move counter(Piece previous_piece, Square previous_to) const {
        return counters_[previous_piece][previous_to];
    }

    // The butterfly score of a quiet move and its update by bonus (> 0 for a
    // cutoff, < 0 for a move tried before the one that cut).
    [[nodiscard]] int quiet(Colour side, Move move) const { return butterfly_[side][move.from()][move.to()]; }
    void update_quiet(Colour side, Move move, int bonus);

    // The continuation slice after a piece arrived on a square.
    [[nodiscard]] ContinuationSlice& continuation(Piece piece, Square to) { return continuation_[piece][to]; }
    [[nodiscard]] const ContinuationSlice& continuation(Piece piece, Square to) const {
        return continuation_[piece][to];
    }

    // The score of a capture by piece on to taking a captured piece type.
    [[nodiscard]] int capture(Piece piece, Square to, PieceType captured) const {
        return captures_[piece][to][captured];
    }
    void update_capture(Piece piece, Square to, PieceType captured, int bonus);

private:
    std::array<std::array<Move, 2>, MAX_PLY + 2> killers_{};
    std::array<std::array<Move, 64>, 12> counters_{};
    std::array<std::array<std::array<std::int16_t, 64>, 64>, 2> butterfly_{};
    std::array<std::array<ContinuationSlice, 64>, 12> continuation_{};
    std::array<std::array<std::array<std::int16_t, 6>, 64>, 12> captures_{};
};

// Moves a history entry by bonus towards the bound, by less the nearer it is.
void apply_history_bonus(std::int16_t& entry, int bonus);

// The context a move list is ordered in: the hash move, the ply's killers,
// the counter move to the opponent's last move, and the continuation slices
// of the moves one and two plies before (null when there is none).
struct OrderingContext {
    Move hash_move;
    int ply = 0;
    Move counter;
    const ContinuationSlice* previous = nullptr;
    const ContinuationSlice* before_previous = nullptr;
};

// Ordering scores: every class lies in its own band, so that quiet moves'
// history scores (at most three times HISTORY_MAX either way) never cross
// into another band.
inline constexpr int HASH_MOVE_SCORE = 1 << 30;
inline constexpr int GOOD_CAPTURE_SCORE = 1 << 28;
inline constexpr int KILLER_SCORE = 1 << 27;
inline constexpr int COUNTER_SCORE = KILLER_SCORE - 2;
inline constexpr int BAD_CAPTURE_SCORE = -(1 << 28);
inline constexpr int UNDERPROMOTION_SCORE = -(1 << 29);

// Hands out the moves of a list best-first for the search: the hash move,
// captures and queen promotions that do not lose material (most valuable
// victim, then capture history), killers, the counter move, other quiet
// moves by history, and last the captures that lose material and the
// under-promotions. The first moves are picked one at a time, as a node is
// often cut by one of them; the quiet moves and the rest are sorted once
// when the orderer reaches them.
class MoveOrderer {
public:
    MoveOrderer(const Position& pos, const MoveList& moves, const OrderingHistory& history,
                const OrderingContext& context);

    // The next move in order; the null move when all have been given.
    [[nodiscard]] Move next();
    // The ordering score of the move next() gave last: quiet moves carry
    // their history as it stood when the orderer was made.
    [[nodiscard]] int last_score() const { return scores_[std::size_t(given_ - 1)]; }
    // True when the move next() gave last is a capture or promotion that
    // loses material by static exchange. Most were weighed when ordered;
    // the hash move and the under-promotions are weighed now. Asked before
    // the move is made.
    [[nodiscard]] bool last_loses_material() const;
    // From now on next() leaves out the quiet moves (neither captures nor
    // promotions) that are still to come.
    void skip_quiets() { skip_quiets_ = true; }

private:
    void sort_rest();

    const Position& pos_;
    MoveList moves_;
    std::array<int, MAX_MOVES> scores_;
    int given_ = 0;
    bool sorted_ = false;
    bool skip_quiets_ = false;
};

// The summed history of a quiet move: butterfly and both continuations.
[[nodiscard]] int quiet_history(const Position& pos, Move move, const OrderingHistory& history,
                                const OrderingContext& context);

// Most valuable victim first, least valuable attacker first among equal victims.
[[nodiscard]] int mvv_lva(const Position& pos, Move move);

}  // namespace tornval::chess
