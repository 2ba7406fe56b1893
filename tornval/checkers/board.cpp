#include "checkers/board.h"

#include <bit>

namespace tornval::checkers {
namespace {

constexpr int PIECE_KINDS = 4;

constexpr std::uint64_t splitmix(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Keys {
    std::array<std::array<std::uint64_t, SQUARE_COUNT>, PIECE_KINDS> pieces{};
    std::uint64_t side = 0;
};

constexpr Keys make_keys() {
    Keys keys;
    std::uint64_t state = 0x5EED0F0DA9A17ULL;
    for (auto& kind : keys.pieces) {
        for (auto& key : kind) {
            key = splitmix(state);
        }
    }
    keys.side = splitmix(state);
    return keys;
}

constexpr Keys KEYS = make_keys();

}  // namespace

std::uint64_t piece_key(int kind, int square) { return KEYS.pieces[kind][square]; }

std::uint64_t side_key() { return KEYS.side; }

Board Board::start() {
    Board board;
    board.men[WHITE] = 0x00000FFFU;
    board.men[BLACK] = 0xFFF00000U;
    board.refresh_key();
    return board;
}

void Board::refresh_key() {
    key = side == BLACK ? KEYS.side : 0;
    const std::array<Bitboard, PIECE_KINDS> sets{men[WHITE], men[BLACK], kings[WHITE], kings[BLACK]};
    for (int kind = 0; kind < PIECE_KINDS; ++kind) {
        for (Bitboard rest = sets[kind]; rest != 0; rest &= rest - 1) {
            key ^= KEYS.pieces[kind][std::countr_zero(rest)];
        }
    }
}

}  // namespace tornval::checkers
