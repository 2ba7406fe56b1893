#include "chess/attacks.h"

#include <cstdlib>
#include <vector>

namespace tornval::chess {

namespace detail {

AttackTables TABLES;

namespace {

// Room for every rook and bishop attack set under the magic indexing.
constexpr int ROOK_TABLE_SIZE = 0x19000;
constexpr int BISHOP_TABLE_SIZE = 0x1480;

Bitboard ROOK_TABLE[ROOK_TABLE_SIZE];
Bitboard BISHOP_TABLE[BISHOP_TABLE_SIZE];

constexpr int ROOK_DIRECTIONS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_DIRECTIONS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Walks the four rays from s until the board edge or the first occupied square.
Bitboard slide(const int (&directions)[4][2], Square s, Bitboard occ) {
    Bitboard attacks = 0;
    for (const auto& d : directions) {
        int file = file_of(s) + d[0];
        int rank = rank_of(s) + d[1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            const Square t = make_square(file, rank);
            attacks |= square_bb(t);
            if (occ & square_bb(t)) break;
            file += d[0];
            rank += d[1];
        }
    }
    return attacks;
}

// Steps of one square (king, knight, pawn) that stay on the board.
Bitboard leap(Square s, std::initializer_list<std::pair<int, int>> steps) {
    Bitboard attacks = 0;
    for (const auto& [df, dr] : steps) {
        const int file = file_of(s) + df;
        const int rank = rank_of(s) + dr;
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8) attacks |= square_bb(make_square(file, rank));
    }
    return attacks;
}

// A small xorshift generator; a fixed seed makes the magics the same on every run.
class Random {
public:
    Bitboard next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }
    // Numbers with few bits set make good magic candidates.
    Bitboard sparse() { return next() & next() & next(); }

private:
    Bitboard state_ = 0x9E3779B97F4A7C15ULL;
};

// Finds a magic for every square of one slider and fills its part of the table.
void init_magics(const int (&directions)[4][2], std::array<Magic, 64>& magics, Bitboard* table) {
    Random random;
    std::vector<Bitboard> occupancy(4096);
    std::vector<Bitboard> reference(4096);
    std::vector<int> epoch(4096, 0);
    int attempt = 0;
    Bitboard* next_table = table;

    for (int sq = A1; sq <= H8; ++sq) {
        const Square s = Square(sq);
        const Bitboard edges =
            ((RANK_1_BB | RANK_8_BB) & ~rank_bb(rank_of(s))) | ((FILE_A_BB | FILE_H_BB) & ~file_bb(file_of(s)));
        Magic& m = magics[sq];
        m.mask = slide(directions, s, 0) & ~edges;
        m.shift = unsigned(64 - popcount(m.mask));
        m.table = next_table;

        // Every subset of the mask, by the carry-rippler trick.
        int size = 0;
        Bitboard subset = 0;
        do {
            occupancy[size] = subset;
            reference[size] = slide(directions, s, subset);
            ++size;
            subset = (subset - m.mask) & m.mask;
        } while (subset);

        for (;;) {
            do {
                m.magic = random.sparse();
            } while (popcount((m.magic * m.mask) >> 56) < 6);
            ++attempt;
            bool good = true;
            for (int i = 0; i < size && good; ++i) {
                const unsigned index = m.index(occupancy[i]);
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    next_table[index] = reference[i];
                } else if (next_table[index] != reference[i]) {
                    good = false;
                }
            }
            if (good) break;
        }
        next_table += size;
    }
}

void fill_tables() {
    AttackTables& t = TABLES;
    for (int sq = A1; sq <= H8; ++sq) {
        const Square s = Square(sq);
        t.pawn[WHITE][s] = leap(s, {{-1, 1}, {1, 1}});
        t.pawn[BLACK][s] = leap(s, {{-1, -1}, {1, -1}});
        t.knight[s] = leap(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
        t.king[s] = leap(s, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
    }
    init_magics(BISHOP_DIRECTIONS, t.bishop, BISHOP_TABLE);
    init_magics(ROOK_DIRECTIONS, t.rook, ROOK_TABLE);

    for (int a = A1; a <= H8; ++a) {
        for (int b = A1; b <= H8; ++b) {
            const Square sa = Square(a);
            const Square sb = Square(b);
            t.line[a][b] = 0;
            t.between[a][b] = square_bb(sb);
            if (a == b) continue;
            for (const auto* directions : {&BISHOP_DIRECTIONS, &ROOK_DIRECTIONS}) {
                if (slide(*directions, sa, 0) & square_bb(sb)) {
                    t.line[a][b] =
                        (slide(*directions, sa, 0) & slide(*directions, sb, 0)) | square_bb(sa) | square_bb(sb);
                    t.between[a][b] |= slide(*directions, sa, square_bb(sb)) & slide(*directions, sb, square_bb(sa));
                }
            }
        }
    }
}

// Fills the tables before main, so that lookups never test for readiness.
const bool TABLES_READY = (init_attack_tables(), true);

}  // namespace

void init_attack_tables() {
    static const bool done = (fill_tables(), true);
    (void)done;
}

}  // namespace detail

Bitboard piece_attacks(PieceType t, Square s, Bitboard occ) {
    switch (t) {
    case KNIGHT: return knight_attacks(s);
    case BISHOP: return bishop_attacks(s, occ);
    case ROOK: return rook_attacks(s, occ);
    case QUEEN: return queen_attacks(s, occ);
    case KING: return king_attacks(s);
    default: return 0;
    }
}

}  // namespace tornval::chess
