#pragma once

#include <array>

#include "chess/bitboard.h"

// Attack sets of every piece from every square. Sliders use magic bitboards
// whose multipliers come from a seeded, deterministic search, recorded so
// that start-up only checks them.
namespace tornval::chess {

namespace detail {

// One slider's lookup for one square: (occupancy & mask) * magic >> shift
// indexes the attack sets stored from table.
struct Magic {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* table;
    unsigned shift;

    [[nodiscard]] unsigned index(Bitboard occ) const { return unsigned(((occ & mask) * magic) >> shift); }
};

struct AttackTables {
    std::array<std::array<Bitboard, 64>, 2> pawn;
    std::array<Bitboard, 64> knight;
    std::array<Bitboard, 64> king;
    std::array<Magic, 64> bishop;
    std::array<Magic, 64> rook;
    // Squares strictly between two squares on a line, plus the second square;
    // only the second square when they share no line.
    std::array<std::array<Bitboard, 64>, 64> between;
    // The whole line through two squares (edge to edge), empty when none.
    std::array<std::array<Bitboard, 64>, 64> line;
};

// Filled once, before main runs or at the first set-up of a Position.
extern AttackTables TABLES;

// Fills TABLES; safe to call again and from any thread.
void init_attack_tables();

}  // namespace detail

// Squares a pawn of colour c on s attacks.
[[nodiscard]] inline Bitboard pawn_attacks(Colour c, Square s) { return detail::TABLES.pawn[c][s]; }
[[nodiscard]] inline Bitboard knight_attacks(Square s) { return detail::TABLES.knight[s]; }
[[nodiscard]] inline Bitboard king_attacks(Square s) { return detail::TABLES.king[s]; }
[[nodiscard]] inline Bitboard bishop_attacks(Square s, Bitboard occ) {
    const detail::Magic& m = detail::TABLES.bishop[s];
    return m.table[m.index(occ)];
}
[[nodiscard]] inline Bitboard rook_attacks(Square s, Bitboard occ) {
    const detail::Magic& m = detail::TABLES.rook[s];
    return m.table[m.index(occ)];
}
[[nodiscard]] inline Bitboard queen_attacks(Square s, Bitboard occ) {
    return bishop_attacks(s, occ) | rook_attacks(s, occ);
}
// Attacks of a piece of type t (not a pawn) on s with occupancy occ.
[[nodiscard]] Bitboard piece_attacks(PieceType t, Square s, Bitboard occ);
// Squares between a and b (exclusive) plus b itself; only b when not aligned.
[[nodiscard]] inline Bitboard between_bb(Square a, Square b) { return detail::TABLES.between[a][b]; }
// The full line through a and b, empty when they share no rank, file or diagonal.
[[nodiscard]] inline Bitboard line_bb(Square a, Square b) { return detail::TABLES.line[a][b]; }
// True when a, b and c lie on one line.
[[nodiscard]] inline bool aligned(Square a, Square b, Square c) { return (line_bb(a, b) & square_bb(c)) != 0; }

}  // namespace tornval::chess
