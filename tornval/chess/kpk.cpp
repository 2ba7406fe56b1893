#include "chess/kpk.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "chess/attacks.h"

namespace tornval::chess {

namespace {

enum Outcome : std::uint8_t { UNKNOWN, INVALID, DRAW, WIN };

constexpr std::size_t STATES = 2 * 64 * 64 * 64;

std::size_t index_of(Square white_king, Square pawn, Square black_king, Colour mover) {
    return ((std::size_t(mover) * 64 + std::size_t(pawn)) * 64 + std::size_t(white_king)) * 64 +
           std::size_t(black_king);
}

int distance(Square a, Square b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

// A queen just made on queen_square with black to move: true when black can
// neither take it nor is stalemated, so that the queen wins.
bool promotion_wins(Square white_king, Square queen_square, Square black_king) {
    const bool defended = distance(white_king, queen_square) <= 1;
    if (distance(black_king, queen_square) <= 1 && !defended) return false;
    // The black king does not block the queen's lines through its own square.
    const Bitboard occupied = square_bb(white_king) | square_bb(queen_square);
    const Bitboard covered = queen_attacks(queen_square, occupied) | king_attacks(white_king);
    if (covered & square_bb(black_king)) return true;
    const Bitboard flight = king_attacks(black_king) & ~covered & ~square_bb(white_king);
    return flight != 0;
}

// The outcome known without looking at successors, or UNKNOWN.
Outcome initial_outcome(Square white_king, Square pawn, Square black_king, Colour mover) {
    if (white_king == black_king || white_king == pawn || black_king == pawn) return INVALID;
    if (rank_of(pawn) == 0 || rank_of(pawn) == 7) return INVALID;
    if (distance(white_king, black_king) <= 1) return INVALID;
    const Bitboard pawn_attack = pawn_attacks(WHITE, pawn);
    if (mover == WHITE) {
        if (pawn_attack & square_bb(black_king)) return INVALID;
        const Square queen_square = Square(pawn + 8);
        if (rank_of(pawn) == 6 && queen_square != white_king && queen_square != black_king &&
            promotion_wins(white_king, queen_square, black_king)) {
            return WIN;
        }
        return UNKNOWN;
    }
    const bool pawn_defended = distance(white_king, pawn) <= 1;
    if (distance(black_king, pawn) <= 1 && !pawn_defended) return DRAW;
    const Bitboard covered = king_attacks(white_king) | pawn_attack | square_bb(pawn);
    if ((king_attacks(black_king) & ~covered) == 0) {
        return (pawn_attack & square_bb(black_king)) ? WIN : DRAW;
    }
    return UNKNOWN;
}

class KpkTable {
public:
    KpkTable() : outcomes_(STATES, UNKNOWN) {
        for (int mover = 0; mover < 2; ++mover) {
            for (int pawn = 0; pawn < 64; ++pawn) {
                for (int white_king = 0; white_king < 64; ++white_king) {
                    for (int black_king = 0; black_king < 64; ++black_king) {
                        outcomes_[index_of(Square(white_king), Square(pawn), Square(black_king), Colour(mover))] =
                            initial_outcome(Square(white_king), Square(pawn), Square(black_king), Colour(mover));
                    }
                }
            }
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (int mover = 0; mover < 2; ++mover) {
                for (int pawn = 8; pawn < 56; ++pawn) {
                    for (int white_king = 0; white_king < 64; ++white_king) {
                        for (int black_king = 0; black_king < 64; ++black_king) {
                            const std::size_t at =
                                index_of(Square(white_king), Square(pawn), Square(black_king), Colour(mover));
                            if (outcomes_[at] != UNKNOWN) continue;
                            const Outcome settled =
                                mover == WHITE ? white_to_move(Square(white_king), Square(pawn), Square(black_king))
                                               : black_to_move(Square(white_king), Square(pawn), Square(black_king));
                            if (settled != UNKNOWN) {
                                outcomes_[at] = settled;
                                changed = true;
                            }
                        }
                    }
                }
            }
        }
    }

    [[nodiscard]] bool win(Square white_king, Square pawn, Square black_king, Colour mover) const {
        return outcomes_[index_of(white_king, pawn, black_king, mover)] == WIN;
    }

private:
    // White wins when one move wins; draws when every move draws.
    [[nodiscard]] Outcome white_to_move(Square white_king, Square pawn, Square black_king) const {
        bool all_draw = true;
        const auto follow = [&](Square king, Square pawn_square) {
            const Outcome next = outcomes_[index_of(king, pawn_square, black_king, BLACK)];
            if (next == WIN) return true;
            if (next != DRAW) all_draw = false;
            return false;
        };
        const Bitboard king_targets =
            king_attacks(white_king) & ~king_attacks(black_king) & ~square_bb(pawn) & ~square_bb(black_king);
        for (Bitboard b = king_targets; b;) {
            if (follow(pop_lsb(b), pawn)) return WIN;
        }
        const Square push = Square(pawn + 8);
        // Promotions that win were settled at the start; the others lead nowhere.
        if (rank_of(pawn) < 6 && push != white_king && push != black_king) {
            if (follow(white_king, push)) return WIN;
            const Square double_push = Square(pawn + 16);
            if (rank_of(pawn) == 1 && double_push != white_king && double_push != black_king &&
                follow(white_king, double_push)) {
                return WIN;
            }
        }
        return all_draw ? DRAW : UNKNOWN;
    }

    // Black draws when one move draws; loses when every move loses.
    [[nodiscard]] Outcome black_to_move(Square white_king, Square pawn, Square black_king) const {
        bool all_win = true;
        const Bitboard covered = king_attacks(white_king) | pawn_attacks(WHITE, pawn) | square_bb(pawn);
        for (Bitboard b = king_attacks(black_king) & ~covered; b;) {
            const Outcome next = outcomes_[index_of(white_king, pawn, pop_lsb(b), WHITE)];
            if (next == DRAW) return DRAW;
            if (next != WIN) all_win = false;
        }
        return all_win ? WIN : UNKNOWN;
    }

    std::vector<Outcome> outcomes_;
};

const KpkTable& table() {
    static const KpkTable built;
    return built;
}

}  // namespace

bool kpk_win(Square white_king, Square white_pawn, Square black_king, Colour mover) {
    return table().win(white_king, white_pawn, black_king, mover);
}

void kpk_prepare() { (void)table(); }

}  // namespace tornval::chess
