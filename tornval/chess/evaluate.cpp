#include "chess/evaluate.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tornval::chess {

namespace {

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
};

constexpr std::array<Score, 6> MATERIAL = {{{90, 110}, {320, 300}, {335, 315}, {480, 530}, {960, 960}, {0, 0}}};

// Game phase: 24 with all pieces on the board, 0 with pawns and kings only.
constexpr std::array<int, 6> PHASE_WEIGHT = {0, 1, 1, 2, 4, 0};
constexpr int FULL_PHASE = 24;

constexpr int TEMPO = 10;
constexpr Score BISHOP_PAIR = {30, 50};
constexpr Score ROOK_OPEN_FILE = {25, 12};
constexpr Score ROOK_HALF_OPEN_FILE = {12, 6};
constexpr Score DOUBLED_PAWN = {-10, -20};
constexpr Score ISOLATED_PAWN = {-12, -16};
// Bonus of a passed pawn by its rank as seen from its own side.
constexpr std::array<Score, 8> PASSED_PAWN = {
    {{0, 0}, {5, 10}, {8, 15}, {15, 30}, {30, 55}, {55, 95}, {90, 150}, {0, 0}}};
constexpr int SHIELD_PAWN_NEAR = 14;
constexpr int SHIELD_PAWN_FAR = 7;
// Weight of each piece type attacking the squares around the enemy king.
constexpr std::array<int, 6> KING_ATTACK_WEIGHT = {0, 2, 2, 3, 5, 0};
constexpr int KING_ATTACK_SCALE = 7;
// Per reachable square, against a typical count, by piece type.
constexpr std::array<Score, 6> MOBILITY = {{{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}}};
constexpr std::array<int, 6> TYPICAL_MOBILITY = {0, 4, 6, 6, 12, 0};

// How far a square lies from the four centre squares (0 in the centre, 3 in a corner).
constexpr int centre_distance(int square) {
    const int file = square & 7;
    const int rank = square >> 3;
    const int file_distance = file < 4 ? 3 - file : file - 4;
    const int rank_distance = rank < 4 ? 3 - rank : rank - 4;
    return file_distance > rank_distance ? file_distance : rank_distance;
}

// Placement bonus of a white piece on each square (black mirrors the rank):
// pieces prefer the centre, pawns advancing, rooks the seventh rank, the
// king its corner in the middlegame and the centre in the endgame.
constexpr Score placement(PieceType type, int square) {
    const int file = square & 7;
    const int rank = square >> 3;
    const int centre = centre_distance(square);
    switch (type) {
    case PAWN: {
        const bool central = file == 3 || file == 4;
        return {rank * 4 + (central ? rank * 3 : 0) - (central && rank == 1 ? 10 : 0), rank * 6};
    }
    case KNIGHT: return {15 - centre * 12, 10 - centre * 10};
    case BISHOP: return {8 - centre * 5 - (rank == 0 ? 8 : 0), 6 - centre * 5};
    case ROOK: return {(rank == 6 ? 20 : 0) + (file == 3 || file == 4 ? 5 : 0), rank == 6 ? 10 : 0};
    case QUEEN: return {4 - centre * 3 - (rank > 1 && rank < 5 ? 0 : 2), 8 - centre * 6};
    case KING: {
        const bool sheltered = rank == 0 && (file <= 2 || file >= 6);
        return {(sheltered ? 20 : 0) - rank * 15 - (file >= 3 && file <= 4 ? 10 : 0), 30 - centre * 15};
    }
    default: return {};
    }
}

struct PlacementTable {
    std::array<std::array<Score, 64>, 6> white{};
    constexpr PlacementTable() {
        for (int type = PAWN; type <= KING; ++type) {
            for (int square = 0; square < 64; ++square) {
                white[std::size_t(type)][std::size_t(square)] = placement(PieceType(type), square);
            }
        }
    }
};

constexpr PlacementTable PLACEMENT;

// Squares in front of a pawn of colour c on s, on its file and both neighbours.
Bitboard passed_span(Colour c, Square s) {
    const int file = file_of(s);
    Bitboard files = file_bb(file);
    if (file > 0) files |= file_bb(file - 1);
    if (file < 7) files |= file_bb(file + 1);
    const int rank = rank_of(s);
    Bitboard ahead = 0;
    if (c == WHITE) {
        for (int r = rank + 1; r < 8; ++r) ahead |= rank_bb(r);
    } else {
        for (int r = rank - 1; r >= 0; --r) ahead |= rank_bb(r);
    }
    return files & ahead;
}

Bitboard adjacent_files(int file) {
    Bitboard files = 0;
    if (file > 0) files |= file_bb(file - 1);
    if (file < 7) files |= file_bb(file + 1);
    return files;
}

// Squares attacked by colour c's pawns.
Bitboard attacked_by_pawns(Colour c, Bitboard pawns) {
    return c == WHITE ? shift_north(shift_east(pawns) | shift_west(pawns))
                      : shift_south(shift_east(pawns) | shift_west(pawns));
}

Score pawn_structure(const Position& pos, Colour us) {
    Score score;
    const Bitboard ours = pos.pieces(us, PAWN);
    const Bitboard theirs = pos.pieces(~us, PAWN);
    for (int file = 0; file < 8; ++file) {
        const int count = popcount(ours & file_bb(file));
        if (count == 0) continue;
        if (count > 1) score += DOUBLED_PAWN * (count - 1);
        if ((ours & adjacent_files(file)) == 0) score += ISOLATED_PAWN * count;
    }
    for (Bitboard b = ours; b;) {
        const Square s = pop_lsb(b);
        if ((passed_span(us, s) & theirs) == 0) {
            score += PASSED_PAWN[std::size_t(relative_rank(us, s))];
        }
    }
    return score;
}

// The pawn shield in front of a castled king, middlegame only.
int king_shelter(const Position& pos, Colour us) {
    const Square king = pos.king_square(us);
    if (relative_rank(us, king) > 1) return 0;
    const int file = std::min(std::max(file_of(king), 1), 6);
    const Bitboard pawns = pos.pieces(us, PAWN);
    int shelter = 0;
    for (int f = file - 1; f <= file + 1; ++f) {
        const int near_rank = us == WHITE ? rank_of(king) + 1 : rank_of(king) - 1;
        const int far_rank = us == WHITE ? rank_of(king) + 2 : rank_of(king) - 2;
        if (pawns & square_bb(make_square(f, near_rank))) {
            shelter += SHIELD_PAWN_NEAR;
        } else if (far_rank >= 0 && far_rank < 8 && (pawns & square_bb(make_square(f, far_rank)))) {
            shelter += SHIELD_PAWN_FAR;
        }
    }
    return shelter;
}

// Mobility of our pieces, attacks on the enemy king's surroundings, rooks on open files.
Score pieces_activity(const Position& pos, Colour us) {
    Score score;
    const Bitboard occupied = pos.occupied();
    const Bitboard enemy_pawn_attacks = attacked_by_pawns(~us, pos.pieces(~us, PAWN));
    const Bitboard available = ~pos.pieces(us) & ~enemy_pawn_attacks;
    const Square enemy_king = pos.king_square(~us);
    const Bitboard king_zone = king_attacks(enemy_king) | square_bb(enemy_king);
    int attackers = 0;
    int attack_weight = 0;
    for (int type = KNIGHT; type <= QUEEN; ++type) {
        for (Bitboard b = pos.pieces(us, PieceType(type)); b;) {
            const Square s = pop_lsb(b);
            const Bitboard attacks = piece_attacks(PieceType(type), s, occupied);
            score +=
                MOBILITY[std::size_t(type)] * (popcount(attacks & available) - TYPICAL_MOBILITY[std::size_t(type)]);
            if (attacks & king_zone) {
                ++attackers;
                attack_weight += KING_ATTACK_WEIGHT[std::size_t(type)] * popcount(attacks & king_zone);
            }
            if (type == ROOK) {
                const Bitboard file = file_bb(file_of(s));
                if ((file & pos.pieces(PAWN)) == 0) {
                    score += ROOK_OPEN_FILE;
                } else if ((file & pos.pieces(us, PAWN)) == 0) {
                    score += ROOK_HALF_OPEN_FILE;
                }
            }
        }
    }
    // One attacker alone is rarely dangerous; several together are.
    if (attackers >= 2 && pos.pieces(us, QUEEN)) {
        score.mg += attack_weight * KING_ATTACK_SCALE * (attackers - 1) / 2;
    }
    return score;
}

Score side_score(const Position& pos, Colour us, int& phase) {
    Score score;
    for (int type = PAWN; type <= KING; ++type) {
        for (Bitboard b = pos.pieces(us, PieceType(type)); b;) {
            const Square s = pop_lsb(b);
            const int white_square = us == WHITE ? int(s) : int(s) ^ 56;
            score += MATERIAL[std::size_t(type)];
            score += PLACEMENT.white[std::size_t(type)][std::size_t(white_square)];
            phase += PHASE_WEIGHT[std::size_t(type)];
        }
    }
    if (more_than_one(pos.pieces(us, BISHOP))) score += BISHOP_PAIR;
    score += pawn_structure(pos, us);
    score += pieces_activity(pos, us);
    score.mg += king_shelter(pos, us);
    return score;
}

}  // namespace

int piece_value(PieceType type) { return type == NO_PIECE_TYPE ? 0 : MATERIAL[std::size_t(type)].mg; }

int evaluate(const Position& pos) {
    int phase = 0;
    Score score = side_score(pos, WHITE, phase);
    score -= side_score(pos, BLACK, phase);
    phase = std::min(phase, FULL_PHASE);
    const int blended = (score.mg * phase + score.eg * (FULL_PHASE - phase)) / FULL_PHASE;
    return (pos.side_to_move() == WHITE ? blended : -blended) + TEMPO;
}

}  // namespace tornval::chess
