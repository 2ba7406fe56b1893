#pragma once

#include <cstdint>
#include <optional>

namespace tornval::chess {

// tornval's strength on an Elo scale: that of Debian's stockfish 15.1 with
// UCI_LimitStrength at 10 s + 0.1 s a move, which tornval was measured
// against. The scale runs from MIN_ELO; at FULL_STRENGTH_ELO and above
// tornval plays at full strength, which is all it has.
inline constexpr int MIN_ELO = 1350;
inline constexpr int MAX_ELO = 2500;
inline constexpr int FULL_STRENGTH_ELO = 2200;

// The Elo of knowledge levels 1 (beginner) and 2 (club player); level 3 is
// full strength.
inline constexpr int BEGINNER_ELO = 1400;
inline constexpr int CLUB_PLAYER_ELO = 1800;

// The deepest any search goes: no depth cap.
inline constexpr int MAX_SEARCH_DEPTH = 64;

// How a search plays at one strength. Its work is counted in nodes, never
// in time, so that a slow or busy machine plays at the same level: it
// searches at most max_nodes nodes a move (0: no limit) and max_depth
// plies, adds to every evaluation a noise of up to ±noise, and plays in
// weak_pick_percent of its moves a random one among those scoring within
// weak_pick_margin of the best.
struct Strength {
    std::uint64_t max_nodes = 0;
    int max_depth = MAX_SEARCH_DEPTH;
    int noise = 0;
    int weak_pick_percent = 0;
    int weak_pick_margin = 0;

    friend bool operator==(const Strength&, const Strength&) = default;
};

// How tornval plays at elo: interpolated between the measured anchors of
// the scale (the node budget geometrically, the rest linearly); below
// MIN_ELO as at MIN_ELO, from FULL_STRENGTH_ELO on at full strength.
[[nodiscard]] Strength strength_at_elo(int elo);

// The Elo a knowledge level (1 beginner .. 3 full strength) plays at; none
// at full strength. Levels below 1 count as 1, above 3 as 3.
[[nodiscard]] std::optional<int> knowledge_elo(int knowledge);
// The knowledge level whose Elo lies nearest to elo: 1 below the middle of
// the beginner's and the club player's Elo, 2 up to the middle of the club
// player's and full strength, 3 above.
[[nodiscard]] int nearest_knowledge(int elo);

}  // namespace tornval::chess
