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

// The multipliers the seeded search below finds, square by square, recorded
// so that start-up only checks them instead of searching again (a search
// takes about a quarter of a second, paid by every start of the engine).
// clang-format off
constexpr std::array<Bitboard, 64> BISHOP_MAGICS = {
    0x10102002004A1420ULL, 0x8020040400584008ULL, 0x10510800811201C8ULL, 0x5204042080000088ULL,
    0x2204106880000002ULL, 0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200A02020ULL,
    0x1500241990010E00ULL, 0x8001200182020A40ULL, 0x40004101030B0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020A00ULL, 0x8000088400880520ULL,
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x0006E080100C3040ULL, 0x0501044A11041800ULL, 0x9020300008004045ULL, 0x0894080000220040ULL,
    0x1001010083104000ULL, 0x5004030040900080ULL, 0x000400422C012400ULL, 0x0002128698404812ULL,
    0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL, 0x1010202020180080ULL,
    0xA010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802A02020000B098ULL,
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488A00ULL,
    0x2000081104004040ULL, 0x4C8E029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL,
    0x0000822802400008ULL, 0x00008A0101600000ULL, 0x3040003412080021ULL, 0x3040290220884800ULL,
    0x4A1500401041004AULL, 0x8010200282020781ULL, 0x0020203142209091ULL, 0x0070300600902110ULL,
    0x0040808800B62048ULL, 0x0000810400C44420ULL, 0x00080400440C0441ULL, 0x8340080020840411ULL,
    0x0000000104208200ULL, 0x0000800810D00080ULL, 0x0400530411080200ULL, 0x4040702400932244ULL,
};
constexpr std::array<Bitboard, 64> ROOK_MAGICS = {
    0x1080004008801020ULL, 0x0840092002C03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000A00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};
// clang-format on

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

// Finds a magic for every square of one slider and fills its part of the
// table. The recorded multiplier of a square is tried first; the search runs
// only where it does not fit.
void init_magics(const int (&directions)[4][2], const std::array<Bitboard, 64>& recorded, std::array<Magic, 64>& magics,
                 Bitboard* table) {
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

        Bitboard candidate = recorded[sq];
        for (;;) {
            m.magic = candidate;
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
            do {
                candidate = random.sparse();
            } while (popcount((candidate * m.mask) >> 56) < 6);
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
    init_magics(BISHOP_DIRECTIONS, BISHOP_MAGICS, t.bishop, BISHOP_TABLE);
    init_magics(ROOK_DIRECTIONS, ROOK_MAGICS, t.rook, ROOK_TABLE);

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
