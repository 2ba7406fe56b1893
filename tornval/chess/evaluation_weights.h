#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tornval::chess {

// A middlegame and an endgame value, blended by the game phase.
struct Score {
    int mg = 0;
    int eg = 0;
    constexpr Score& operator+=(Score other) {
        mg += other.mg;
        eg += other.eg;
        return *this;
    }
    constexpr Score& operator-=(Score other) {
        mg -= other.mg;
        eg -= other.eg;
        return *this;
    }
    constexpr Score operator*(int factor) const { return {mg * factor, eg * factor}; }
    constexpr Score operator-(Score other) const { return {mg - other.mg, eg - other.eg}; }
    constexpr bool operator==(const Score&) const = default;
};

// Where each group of the evaluation's weights lies in one flat array, so
// that the tuner can treat them all alike. Tables by rank count from the
// piece's own side; piece-square tables are from white's view (a1 = 0).
namespace weight {

inline constexpr int MATERIAL = 0;                                 // pawn .. queen
inline constexpr int PIECE_SQUARE = MATERIAL + 5;                  // piece type * 64 + square
inline constexpr int KNIGHT_MOBILITY = PIECE_SQUARE + 6 * 64;      // by squares reached, 0 .. 8
inline constexpr int BISHOP_MOBILITY = KNIGHT_MOBILITY + 9;        // 0 .. 13
inline constexpr int ROOK_MOBILITY = BISHOP_MOBILITY + 14;         // 0 .. 14
inline constexpr int QUEEN_MOBILITY = ROOK_MOBILITY + 15;          // 0 .. 27
inline constexpr int PASSED = QUEEN_MOBILITY + 28;                 // passed pawn by rank
inline constexpr int PASSED_FREE = PASSED + 8;                     // and nothing on its way, by rank
inline constexpr int PASSED_OWN_KING = PASSED_FREE + 8;            // per square from its own king, by rank
inline constexpr int PASSED_ENEMY_KING = PASSED_OWN_KING + 8;      // per square from the enemy king, by rank
inline constexpr int PASSED_UNSTOPPABLE = PASSED_ENEMY_KING + 8;   // the enemy king cannot catch it
inline constexpr int ROOK_BEHIND_PASSED = PASSED_UNSTOPPABLE + 1;  // our rook behind our passed pawn
inline constexpr int ENEMY_ROOK_BEHIND_PASSED = ROOK_BEHIND_PASSED + 1;
inline constexpr int DOUBLED_PAWN = ENEMY_ROOK_BEHIND_PASSED + 1;
inline constexpr int ISOLATED_PAWN = DOUBLED_PAWN + 1;
inline constexpr int BACKWARD_PAWN = ISOLATED_PAWN + 1;
inline constexpr int CONNECTED_PAWN = BACKWARD_PAWN + 1;  // by rank
inline constexpr int BISHOP_PAIR = CONNECTED_PAWN + 8;
inline constexpr int BISHOP_PAWNS = BISHOP_PAIR + 1;  // per own pawn on the bishop's colour
inline constexpr int KNIGHT_OUTPOST = BISHOP_PAWNS + 1;
inline constexpr int BISHOP_OUTPOST = KNIGHT_OUTPOST + 1;
inline constexpr int ROOK_OPEN_FILE = BISHOP_OUTPOST + 1;
inline constexpr int ROOK_HALF_OPEN_FILE = ROOK_OPEN_FILE + 1;
inline constexpr int KING_SHELTER = ROOK_HALF_OPEN_FILE + 1;  // per file by its own pawn's distance 1, 2, 3+, none
inline constexpr int KING_STORM = KING_SHELTER + 4;           // per file by the enemy pawn's distance
inline constexpr int KING_OPEN_FILE = KING_STORM + 4;         // per file near the king without our pawn
inline constexpr int KING_DANGER = KING_OPEN_FILE + 1;        // by attack units on the king
inline constexpr int KING_DANGER_SIZE = 40;
inline constexpr int THREAT_BY_PAWN = KING_DANGER + KING_DANGER_SIZE;  // by the piece type attacked
inline constexpr int THREAT_BY_MINOR = THREAT_BY_PAWN + 6;
inline constexpr int THREAT_BY_ROOK = THREAT_BY_MINOR + 6;
inline constexpr int HANGING = THREAT_BY_ROOK + 6;
inline constexpr int TEMPO = HANGING + 1;
inline constexpr int PASSED_SAFE_STOP = TEMPO + 1;              // the square in front not attacked, by rank
inline constexpr int MINOR_BEHIND_PAWN = PASSED_SAFE_STOP + 8;  // a knight or bishop with a pawn in front
inline constexpr int THREAT_BY_KING = MINOR_BEHIND_PAWN + 1;    // undefended pieces our king attacks
inline constexpr int THREAT_BY_PAWN_PUSH = THREAT_BY_KING + 1;  // pieces a safe pawn push would attack
inline constexpr int COUNT = THREAT_BY_PAWN_PUSH + 1;

// One group of weights, for the tuner's listing.
struct Group {
    std::string_view name;
    int first;
    int size;
};

inline constexpr std::array<Group, 36> GROUPS = {{
    {"MATERIAL", MATERIAL, 5},
    {"PIECE_SQUARE", PIECE_SQUARE, 6 * 64},
    {"KNIGHT_MOBILITY", KNIGHT_MOBILITY, 9},
    {"BISHOP_MOBILITY", BISHOP_MOBILITY, 14},
    {"ROOK_MOBILITY", ROOK_MOBILITY, 15},
    {"QUEEN_MOBILITY", QUEEN_MOBILITY, 28},
    {"PASSED", PASSED, 8},
    {"PASSED_FREE", PASSED_FREE, 8},
    {"PASSED_OWN_KING", PASSED_OWN_KING, 8},
    {"PASSED_ENEMY_KING", PASSED_ENEMY_KING, 8},
    {"PASSED_UNSTOPPABLE", PASSED_UNSTOPPABLE, 1},
    {"ROOK_BEHIND_PASSED", ROOK_BEHIND_PASSED, 1},
    {"ENEMY_ROOK_BEHIND_PASSED", ENEMY_ROOK_BEHIND_PASSED, 1},
    {"DOUBLED_PAWN", DOUBLED_PAWN, 1},
    {"ISOLATED_PAWN", ISOLATED_PAWN, 1},
    {"BACKWARD_PAWN", BACKWARD_PAWN, 1},
    {"CONNECTED_PAWN", CONNECTED_PAWN, 8},
    {"BISHOP_PAIR", BISHOP_PAIR, 1},
    {"BISHOP_PAWNS", BISHOP_PAWNS, 1},
    {"KNIGHT_OUTPOST", KNIGHT_OUTPOST, 1},
    {"BISHOP_OUTPOST", BISHOP_OUTPOST, 1},
    {"ROOK_OPEN_FILE", ROOK_OPEN_FILE, 1},
    {"ROOK_HALF_OPEN_FILE", ROOK_HALF_OPEN_FILE, 1},
    {"KING_SHELTER", KING_SHELTER, 4},
    {"KING_STORM", KING_STORM, 4},
    {"KING_OPEN_FILE", KING_OPEN_FILE, 1},
    {"KING_DANGER", KING_DANGER, KING_DANGER_SIZE},
    {"THREAT_BY_PAWN", THREAT_BY_PAWN, 6},
    {"THREAT_BY_MINOR", THREAT_BY_MINOR, 6},
    {"THREAT_BY_ROOK", THREAT_BY_ROOK, 6},
    {"HANGING", HANGING, 1},
    {"TEMPO", TEMPO, 1},
    {"PASSED_SAFE_STOP", PASSED_SAFE_STOP, 8},
    {"MINOR_BEHIND_PAWN", MINOR_BEHIND_PAWN, 1},
    {"THREAT_BY_KING", THREAT_BY_KING, 1},
    {"THREAT_BY_PAWN_PUSH", THREAT_BY_PAWN_PUSH, 1},
}};
static_assert(GROUPS.back().first + GROUPS.back().size == COUNT, "the groups cover every weight");

}  // namespace weight

using EvaluationWeights = std::array<Score, weight::COUNT>;

// The weights the engine plays with, as the tuner last wrote them.
extern const EvaluationWeights TUNED_WEIGHTS;
// The weights a search at an Elo plays with: those the Elo scale was
// measured with, so that a level's node budget keeps its place on the
// scale when the tuner improves TUNED_WEIGHTS.
extern const EvaluationWeights SCALE_WEIGHTS;

}  // namespace tornval::chess
