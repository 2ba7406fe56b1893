#include "chess/strength.h"

#include <array>
#include <cmath>

namespace tornval::chess {

namespace {

struct Anchor {
    int elo;
    Strength strength;
};

// The points of the scale measured against stockfish (docs/strength.md),
// weakest first. Below the top one the node budget and the depth cap do
// most of the weakening; noise and random picks make the lowest levels err
// as beginners do, missing what lies deeper rather than dropping pieces.
constexpr std::array ANCHORS = {
    Anchor{BEGINNER_ELO, {9200, 5, 40, 16, 60}},
    Anchor{CLUB_PLAYER_ELO, {60600, MAX_SEARCH_DEPTH, 13, 5, 15}},
    Anchor{FULL_STRENGTH_ELO, {3000000, MAX_SEARCH_DEPTH, 0, 0, 0}},
};

static_assert(MIN_ELO <= BEGINNER_ELO && BEGINNER_ELO < CLUB_PLAYER_ELO && CLUB_PLAYER_ELO < FULL_STRENGTH_ELO &&
              FULL_STRENGTH_ELO <= MAX_ELO);

int between(int low, int high, double fraction) { return int(std::lround(low + (high - low) * fraction)); }

}  // namespace

Strength strength_at_elo(int elo) {
    if (elo >= FULL_STRENGTH_ELO) return {};
    if (elo <= ANCHORS.front().elo) return ANCHORS.front().strength;
    // The first anchor above elo; the one before it is at or below.
    std::size_t high = 1;
    while (ANCHORS[high].elo <= elo) ++high;
    const Strength a = ANCHORS[high - 1].strength;
    const Strength b = ANCHORS[high].strength;
    const double fraction = double(elo - ANCHORS[high - 1].elo) / double(ANCHORS[high].elo - ANCHORS[high - 1].elo);
    Strength strength;
    strength.max_nodes = std::uint64_t(
        std::llround(double(a.max_nodes) * std::pow(double(b.max_nodes) / double(a.max_nodes), fraction)));
    strength.max_depth = between(a.max_depth, b.max_depth, fraction);
    strength.noise = between(a.noise, b.noise, fraction);
    strength.weak_pick_percent = between(a.weak_pick_percent, b.weak_pick_percent, fraction);
    strength.weak_pick_margin = between(a.weak_pick_margin, b.weak_pick_margin, fraction);
    return strength;
}

std::optional<int> knowledge_elo(int knowledge) {
    if (knowledge <= 1) return BEGINNER_ELO;
    if (knowledge == 2) return CLUB_PLAYER_ELO;
    return std::nullopt;
}

int nearest_knowledge(int elo) {
    if (elo < (BEGINNER_ELO + CLUB_PLAYER_ELO) / 2) return 1;
    if (elo < (CLUB_PLAYER_ELO + FULL_STRENGTH_ELO) / 2) return 2;
    return 3;
}

}  // namespace tornval::chess
