#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chess/position.h"

namespace tornval::chess {

// How far the static evaluation erred, as the search found, in positions
// with the same pawns: each side to move keeps, by a hash of both sides'
// pawns, a running average of the search's result less the evaluation,
// and the evaluation of a position is corrected by it. The evaluation's
// blind spots (a pawn structure it misjudges) are learned while a game
// goes on; positions with other pawns are left alone.
class CorrectionHistory {
public:
    // Forgets everything learned.
    void clear() { entries_ = {}; }
    // The evaluation eval of pos, corrected.
    [[nodiscard]] int corrected(const Position& pos, int eval) const;
    // Learns from a search of pos to depth that found result where the
    // evaluation said eval; deeper searches weigh more.
    void update(const Position& pos, int depth, int eval, int result);

private:
    static constexpr std::size_t SIZE = 16384;
    [[nodiscard]] static std::size_t index(const Position& pos);

    // In 1/GRAIN centipawns.
    std::array<std::array<std::int32_t, SIZE>, 2> entries_{};
};

}  // namespace tornval::chess
