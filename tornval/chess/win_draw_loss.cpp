#include "chess/win_draw_loss.h"

#include <algorithm>
#include <cmath>

namespace tornval::chess {

namespace {

constexpr int LEAST_MATERIAL = 17;
constexpr int MOST_MATERIAL = 78;
constexpr double MATERIAL_SCALE = 58.0;

double chance(double a, double b, double x) { return 1.0 / (1.0 + std::exp((a - x) / b)); }

}  // namespace

// Fitted by tools/tuner/wdl_fit to the 165,994 positions of 2,400 self-play
// games at 10,000 nodes a move (docs/strength.md).
const WdlModel FITTED_WDL_MODEL = {{252.0, -149.7}, {63.8, 71.5}};

int wdl_material(const Position& pos) {
    return popcount(pos.pieces(PAWN)) + 3 * popcount(pos.pieces(KNIGHT) | pos.pieces(BISHOP)) +
           5 * popcount(pos.pieces(ROOK)) + 9 * popcount(pos.pieces(QUEEN));
}

std::array<double, 2> win_loss_chances(const WdlModel& model, double centipawns, int material) {
    const double t = std::clamp(material, LEAST_MATERIAL, MOST_MATERIAL) / MATERIAL_SCALE;
    const double a = model.a[0] + model.a[1] * t;
    const double b = std::max(model.b[0] + model.b[1] * t, 1.0);
    return {1000.0 * chance(a, b, centipawns), 1000.0 * chance(a, b, -centipawns)};
}

search_info::Wdl win_draw_loss(const search_info::Score& score, int material, const WdlModel& model) {
    if (score.unit == search_info::Score::Unit::MATE) {
        return score.value > 0 ? search_info::Wdl{1000, 0, 0} : search_info::Wdl{0, 0, 1000};
    }
    const std::array<double, 2> chances = win_loss_chances(model, score.value, material);
    const int win = int(std::lround(chances[0]));
    const int loss = std::min(int(std::lround(chances[1])), 1000 - win);
    return {win, 1000 - win - loss, loss};
}

}  // namespace tornval::chess
