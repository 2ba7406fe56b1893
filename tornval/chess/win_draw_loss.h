#pragma once

#include <array>

#include "chess/position.h"
#include "search_info/search_info.h"

namespace tornval::chess {

// The chances of a win, a draw and a loss that a score of tornval's gives
// the side to move, by a logistic model fitted to tornval's own games
// (tools/tuner/wdl_fit, docs/strength.md): the win's chance is
// 1 / (1 + e^((a - x) / b)) for a score of x centipawns, the loss's the
// same for -x, the draw's the rest, where a and b grow in a straight line
// with the material on the board (pawns 1, knights and bishops 3, rooks 5,
// queens 9, both sides, counted from 17 to 78 and divided by 58).
struct WdlModel {
    std::array<double, 2> a;  // a = a[0] + a[1] * t
    std::array<double, 2> b;  // b = b[0] + b[1] * t
};

// The model fitted to tornval's self-play.
extern const WdlModel FITTED_WDL_MODEL;

// The material the model counts on the board: pawns 1, knights and bishops 3, rooks 5, queens 9.
[[nodiscard]] int wdl_material(const Position& pos);

// The chances, in thousandths, of a win and of a loss for a score of
// centipawns with this much material; the draw's is what is left.
[[nodiscard]] std::array<double, 2> win_loss_chances(const WdlModel& model, double centipawns, int material);

// The chances of a report's score, in thousandths that add up to 1000: a
// mate is a certain win or loss.
[[nodiscard]] search_info::Wdl win_draw_loss(const search_info::Score& score, int material,
                                             const WdlModel& model = FITTED_WDL_MODEL);

}  // namespace tornval::chess
