#include "chess/correction_history.h"

#include <algorithm>

#include "chess/search_constants.h"
#include "common/mix.h"

namespace tornval::chess {

namespace {

// Corrections are kept in 1/GRAIN of a centipawn so that small steps add up.
constexpr std::int32_t GRAIN = 256;
// An update moves the average by depth + 1 parts of WEIGHT_SCALE, at most MAX_WEIGHT of them.
constexpr std::int32_t WEIGHT_SCALE = 256;
constexpr std::int32_t MAX_WEIGHT = 16;
// The largest correction, in centipawns.
constexpr std::int32_t MAX_CORRECTION = 128;

}  // namespace

std::size_t CorrectionHistory::index(const Position& pos) {
    const std::uint64_t pawns = mix(pos.pieces(WHITE, PAWN)) ^ mix(~pos.pieces(BLACK, PAWN));
    return std::size_t(pawns % SIZE);
}

int CorrectionHistory::corrected(const Position& pos, int eval) const {
    const int correction = int(entries_[pos.side_to_move()][index(pos)] / GRAIN);
    return std::clamp(eval + correction, -VALUE_MATE_IN_MAX_PLY + 1, VALUE_MATE_IN_MAX_PLY - 1);
}

void CorrectionHistory::update(const Position& pos, int depth, int eval, int result) {
    std::int32_t& entry = entries_[pos.side_to_move()][index(pos)];
    const std::int32_t error = std::clamp(result - eval, -MAX_CORRECTION, MAX_CORRECTION) * GRAIN;
    const std::int32_t weight = std::min(depth + 1, MAX_WEIGHT);
    entry = (entry * (WEIGHT_SCALE - weight) + error * weight) / WEIGHT_SCALE;
}

}  // namespace tornval::chess
