#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "checkers/board.h"
#include "checkers/board_steps.h"
#include "checkers/square.h"

// The terms of the full evaluation. Each term is a count taken from the
// position, the first side's minus the other side's; the evaluation is the
// sum of the terms times their weights, which are blended between an
// opening weight (all 24 pieces on the board) and an ending weight (none)
// by the number of pieces. Being linear in its weights, the evaluation can
// be tuned by gradient descent on positions labelled with game results.
namespace tornval::checkers {

enum Term : int {
    TERM_MAN,            // men
    TERM_KING,           // kings
    TERM_TEMPO,          // the tempo count: the rows all men have advanced
    TERM_MAN_CENTRE,     // men on the four central squares
    TERM_MAN_EDGE,       // men on the a and h files
    TERM_BACK_ROW,       // men still on their own back row
    TERM_BRIDGE,         // both bridge squares of the back row held
    TERM_RUNAWAY_1,      // a man one row from crowning with no opponent ahead of it
    TERM_RUNAWAY_2,      // ... two rows
    TERM_RUNAWAY_3,      // ... three rows
    TERM_RUNAWAY_4,      // ... four rows
    TERM_RUNAWAY_5,      // ... five rows
    TERM_RUNAWAY_6,      // ... six rows
    TERM_MAN_MOBILITY,   // plain steps of men
    TERM_KING_MOBILITY,  // plain steps of kings
    TERM_TRAPPED_KING,   // kings without a plain step
    TERM_KING_CENTRE,    // kings on the central squares
    TERM_KING_EDGE,      // kings on the board's edge
    TERM_KING_CHASE,     // the side with more pieces: its kings near the other's pieces
    TERM_TRADE_DOWN,     // the piece lead, more the fewer pieces are left
    TERM_TURN,           // the side to move
    TERM_COUNT
};

// The terms' names, as the tuner writes them.
inline constexpr std::array<std::string_view, TERM_COUNT> TERM_NAMES{
    "man",           "king",         "tempo",       "man centre", "man edge",   "back row",   "bridge",
    "runaway 1",     "runaway 2",    "runaway 3",   "runaway 4",  "runaway 5",  "runaway 6",  "man mobility",
    "king mobility", "trapped king", "king centre", "king edge",  "king chase", "trade down", "turn",
};

// The number of pieces at which the opening weights apply in full.
inline constexpr int FULL_PHASE = 24;

// The phase of a position: its number of pieces, at most FULL_PHASE.
[[nodiscard]] inline int phase_of(const Board& board) {
    const int pieces = count_squares(board.occupied());
    return pieces < FULL_PHASE ? pieces : FULL_PHASE;
}

namespace evaluation_detail {

// Squares are seen from the side being counted: the other side's pieces
// are turned half round (square s becomes 31 - s), which maps the board's
// diagonals onto themselves, so both sides are counted as the first side.
[[nodiscard]] constexpr Bitboard turned(Bitboard set) {
    set = ((set >> 1) & 0x55555555U) | ((set & 0x55555555U) << 1);
    set = ((set >> 2) & 0x33333333U) | ((set & 0x33333333U) << 2);
    set = ((set >> 4) & 0x0F0F0F0FU) | ((set & 0x0F0F0F0FU) << 4);
    set = ((set >> 8) & 0x00FF00FFU) | ((set & 0x00FF00FFU) << 8);
    return (set >> 16) | (set << 16);
}

inline constexpr Bitboard CENTRE = square_bit(13) | square_bit(14) | square_bit(17) | square_bit(18);
inline constexpr Bitboard SIDE_FILES = square_bit(3) | square_bit(11) | square_bit(19) | square_bit(27) |
                                       square_bit(4) | square_bit(12) | square_bit(20) | square_bit(28);
inline constexpr Bitboard EDGE = SIDE_FILES | ROW_1 | ROW_8;
inline constexpr Bitboard BACK_ROW = ROW_1;
inline constexpr Bitboard BRIDGE = square_bit(0) | square_bit(2);

// The squares ahead of a man on each square (for the side moving up) from
// which an opponent could stop it: its upward cone up to the crowning row.
struct Cones {
    std::array<Bitboard, SQUARE_COUNT> ahead{};

    constexpr Cones() {
        for (int square = 0; square < SQUARE_COUNT; ++square) {
            Bitboard front = square_bit(square);
            Bitboard cone = 0;
            for (int row = square_row(square); row < 7; ++row) {
                front = steps_up(front);
                // A blocker beside the path also stops the man: widen by one step sideways.
                cone |= front | steps_up(steps_down(front)) | steps_down(steps_up(front));
            }
            ahead[square] = cone & ~square_bit(square);
        }
    }
};

inline constexpr Cones CONES;

[[nodiscard]] inline int chebyshev(int a, int b) {
    const int rows = square_row(a) - square_row(b);
    const int columns = square_column(a) - square_column(b);
    const int row_distance = rows < 0 ? -rows : rows;
    const int column_distance = columns < 0 ? -columns : columns;
    return row_distance > column_distance ? row_distance : column_distance;
}

// Adds one side's terms, seen as the first side, times sign.
template <typename Sink>
void side_terms(Bitboard men, Bitboard kings, Bitboard their_men, Bitboard their_kings, bool ahead, int sign,
                Sink& sink) {
    const Bitboard theirs = their_men | their_kings;
    const Bitboard empty = ~(men | kings | theirs);
    // std::popcount: the evaluation is built with the processor's population
    // count instruction where there is one (see evaluate.cpp).
    const auto count_squares = [](Bitboard set) { return std::popcount(set); };
    sink(TERM_MAN, sign * count_squares(men));
    sink(TERM_KING, sign * count_squares(kings));
    // The rows a man has advanced, bit by bit: rows 1, 3, 5 and 7 add one,
    // rows 2, 3, 6 and 7 two, rows 4 to 7 four.
    sink(TERM_TEMPO, sign * (count_squares(men & 0xF0F0F0F0U) + 2 * count_squares(men & 0xFF00FF00U) +
                             4 * count_squares(men & 0xFFFF0000U)));
    sink(TERM_MAN_CENTRE, sign * count_squares(men & CENTRE));
    sink(TERM_MAN_EDGE, sign * count_squares(men & SIDE_FILES));
    sink(TERM_BACK_ROW, sign * count_squares(men & BACK_ROW));
    sink(TERM_BRIDGE, sign * ((men & BRIDGE) == BRIDGE ? 1 : 0));
    for (Bitboard rest = men; rest != 0; rest &= rest - 1) {
        const int square = __builtin_ctz(rest);
        if ((CONES.ahead[square] & theirs) == 0) {
            sink(static_cast<Term>(TERM_RUNAWAY_1 + (6 - square_row(square))), sign);
        }
    }
    sink(TERM_MAN_MOBILITY,
         sign * (count_squares(step_up_left(men) & empty) + count_squares(step_up_right(men) & empty)));
    sink(TERM_KING_MOBILITY,
         sign * (count_squares(step_up_left(kings) & empty) + count_squares(step_up_right(kings) & empty) +
                 count_squares(step_down_left(kings) & empty) + count_squares(step_down_right(kings) & empty)));
    int trapped = 0;
    int chase = 0;
    for (Bitboard rest = kings; rest != 0; rest &= rest - 1) {
        const Bitboard king = rest & (0U - rest);
        trapped += ((steps_up(king) | steps_down(king)) & empty) == 0 ? 1 : 0;
        if (ahead && theirs != 0) {
            int nearest = 7;
            for (Bitboard prey = theirs; prey != 0; prey &= prey - 1) {
                const int distance = chebyshev(__builtin_ctz(king), __builtin_ctz(prey));
                nearest = distance < nearest ? distance : nearest;
            }
            chase += 7 - nearest;
        }
    }
    sink(TERM_TRAPPED_KING, sign * trapped);
    sink(TERM_KING_CHASE, sign * chase);
    sink(TERM_KING_CENTRE, sign * count_squares(kings & CENTRE));
    sink(TERM_KING_EDGE, sign * count_squares(kings & EDGE));
}

}  // namespace evaluation_detail

// Calls sink(term, value) for every term of board, first side minus other
// side; a term may be reported more than once, its values then add up.
template <typename Sink>
void for_each_term(const Board& board, Sink&& sink) {
    using namespace evaluation_detail;
    const int white_pieces = count_squares(board.pieces(WHITE));
    const int black_pieces = count_squares(board.pieces(BLACK));
    side_terms(board.men[WHITE], board.kings[WHITE], board.men[BLACK], board.kings[BLACK], white_pieces > black_pieces,
               1, sink);
    side_terms(turned(board.men[BLACK]), turned(board.kings[BLACK]), turned(board.men[WHITE]),
               turned(board.kings[WHITE]), black_pieces > white_pieces, -1, sink);
    sink(TERM_TRADE_DOWN, (white_pieces - black_pieces) * (FULL_PHASE - phase_of(board)));
    sink(TERM_TURN, board.side == WHITE ? 1 : -1);
}

// Weights of the terms at the opening (all pieces) and at the ending.
struct EvaluationWeights {
    std::array<int, TERM_COUNT> opening{};
    std::array<int, TERM_COUNT> ending{};
};

// The weights the engine plays with, found by the tuner.
extern const EvaluationWeights TUNED_WEIGHTS;

// The full evaluation with weights, from the first side's view, in
// hundredths of a man.
[[nodiscard]] inline int first_side_score(const Board& board, const EvaluationWeights& weights) {
    int opening = 0;
    int ending = 0;
    for_each_term(board, [&](Term term, int value) {
        opening += weights.opening[term] * value;
        ending += weights.ending[term] * value;
    });
    const int phase = phase_of(board);
    return (opening * phase + ending * (FULL_PHASE - phase)) / FULL_PHASE;
}

}  // namespace tornval::checkers
