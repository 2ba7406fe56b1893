#pragma once

#include <array>
#include <cstdint>

#include "chess/evaluation_weights.h"
#include "chess/position.h"

namespace tornval::chess {

// The static value of the position in centipawns, from the side to move's
// view: material and piece placement blended between middlegame and endgame
// by the material left, mobility, pawn structure and passed pawns, king
// safety, threats, and knowledge of endings (mating a lone king, king and
// pawn against king, drawish material). The weights are those the engine
// plays with unless given.
[[nodiscard]] int evaluate(const Position& pos, const EvaluationWeights& weights = TUNED_WEIGHTS);

// What the evaluation of one position is made of, for the tuner: how often
// each weight's term counted for white less how often for black, the game phase,
// and the scale of the endgame part. A position that the knowledge of
// endings decides alone is marked special; its weights say nothing.
struct EvaluationTerms {
    std::array<std::int16_t, weight::COUNT> counts{};
    int phase = 0;  // 0 with pawns and kings only .. FULL_PHASE with every piece
    int scale = 0;  // the endgame part counts scale / SCALE_FULL
    bool special = false;
};

inline constexpr int FULL_PHASE = 24;
inline constexpr int SCALE_FULL = 64;

// The evaluation with the given weights from white's view, recording what it
// is made of in terms.
[[nodiscard]] int evaluate_with_terms(const Position& pos, const EvaluationWeights& weights, EvaluationTerms& terms);

// Material value of a piece type for move ordering and pruning, in centipawns.
[[nodiscard]] int piece_value(PieceType type);

}  // namespace tornval::chess
