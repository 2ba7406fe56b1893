#include "checkers/movegen.h"

#include <bit>

#include "checkers/board_steps.h"
#include "common/cpu_clones.h"

namespace tornval::checkers {
namespace {

struct JumpTables {
    std::array<std::array<std::int8_t, DIRECTION_COUNT>, SQUARE_COUNT> over{};
    std::array<std::array<std::int8_t, DIRECTION_COUNT>, SQUARE_COUNT> landing{};
};

constexpr JumpTables make_jump_tables() {
    JumpTables tables;
    for (int square = 0; square < SQUARE_COUNT; ++square) {
        for (int direction = 0; direction < DIRECTION_COUNT; ++direction) {
            const int landing = jump_landing(square, direction);
            tables.over[square][direction] =
                static_cast<std::int8_t>(landing == NO_SQUARE ? NO_SQUARE : neighbour(square, direction));
            tables.landing[square][direction] = static_cast<std::int8_t>(landing);
        }
    }
    return tables;
}

constexpr JumpTables JUMPS = make_jump_tables();

// Men of the first side jump up (directions 0 and 1), the other's down (2 and 3).
constexpr int first_direction(bool king, int colour) { return king || colour == WHITE ? 0 : 2; }
constexpr int last_direction(bool king, int colour) { return king || colour == BLACK ? 4 : 2; }

// A depth-first walk of one piece's capture sequences. Captured pieces leave
// the board at once; the moving piece itself never blocks its own path, so
// its start square counts as empty.
class CaptureWalker {
public:
    CaptureWalker(const Board& board, int from, MoveList& list)
        : list_(list),
          colour_(board.side),
          king_((board.kings[board.side] & square_bit(from)) != 0),
          opponents_(board.pieces(board.side ^ 1)),
          empty_(board.empty() | square_bit(from)) {
        move_.from = static_cast<std::uint8_t>(from);
    }

    void walk(int square) {
        bool jumped = false;
        for (int direction = first_direction(king_, colour_); direction < last_direction(king_, colour_); ++direction) {
            const int over = JUMPS.over[square][direction];
            if (over == NO_SQUARE) {
                continue;
            }
            const int landing = JUMPS.landing[square][direction];
            const Bitboard over_bit = square_bit(over);
            if ((opponents_ & over_bit) == 0 || (empty_ & square_bit(landing)) == 0) {
                continue;
            }
            jumped = true;
            opponents_ ^= over_bit;
            empty_ ^= over_bit;
            move_.captured |= over_bit;
            move_.landings[move_.hop_count++] = static_cast<std::uint8_t>(landing);
            if (!king_ && (square_bit(landing) & crowning_mask(colour_)) != 0) {
                record();
            } else {
                walk(landing);
            }
            --move_.hop_count;
            move_.captured ^= over_bit;
            empty_ ^= over_bit;
            opponents_ ^= over_bit;
        }
        if (!jumped && move_.hop_count > 0) {
            record();
        }
    }

private:
    void record() {
        for (const Move& known : list_) {
            if (known.is_capture() && known.same_effect(move_)) {
                return;
            }
        }
        list_.push(move_);
    }

    MoveList& list_;
    int colour_;
    bool king_;
    Bitboard opponents_;
    Bitboard empty_;
    Move move_{};
};

// The number of complete capture sequences of the man on piece (a set of
// one square) that start with a jump in direction Step and continue from
// there; 0 when that first jump is not possible. A man's jumps all go
// forward, so two of its sequences never take the same pieces to the same
// square and none need be merged.
template <Bitboard (*Step)(Bitboard), Bitboard (*Other)(Bitboard)>
int count_man_sequences(Bitboard piece, Bitboard crown, Bitboard opponents, Bitboard empty) {
    const Bitboard over = Step(piece) & opponents;
    const Bitboard landing = Step(over) & empty;
    if (landing == 0) {
        return 0;
    }
    if ((landing & crown) != 0) {
        return 1;
    }
    opponents ^= over;
    empty ^= over;
    const int onward = count_man_sequences<Step, Other>(landing, crown, opponents, empty) +
                       count_man_sequences<Other, Step>(landing, crown, opponents, empty);
    return onward == 0 ? 1 : onward;
}

template <Bitboard (*Left)(Bitboard), Bitboard (*Right)(Bitboard)>
int count_men_sequences(Bitboard men, Bitboard crown, Bitboard opponents, Bitboard empty) {
    int total = 0;
    for (; men != 0; men &= men - 1) {
        const Bitboard piece = men & (0U - men);
        total += count_man_sequences<Left, Right>(piece, crown, opponents, empty) +
                 count_man_sequences<Right, Left>(piece, crown, opponents, empty);
    }
    return total;
}

void push_step(MoveList& list, int from, int to) {
    Move move;
    move.from = static_cast<std::uint8_t>(from);
    move.hop_count = 1;
    move.landings[0] = static_cast<std::uint8_t>(to);
    list.push(move);
}

// Adds the steps whose targets are in targets, each from target - shift.
void push_steps(MoveList& list, Bitboard targets, int shift) {
    for (; targets != 0; targets &= targets - 1) {
        const int to = std::countr_zero(targets);
        push_step(list, to - shift, to);
    }
}

void generate_steps(const Board& board, MoveList& list) {
    const Bitboard empty = board.empty();
    const Bitboard up = upward_movers(board);
    const Bitboard down = downward_movers(board);
    push_steps(list, (up << 4) & empty, 4);
    push_steps(list, ((up & SHIFT_5_UP_3_DOWN) << 5) & empty, 5);
    push_steps(list, ((up & SHIFT_3_UP_5_DOWN) << 3) & empty, 3);
    push_steps(list, (down >> 4) & empty, -4);
    push_steps(list, ((down & SHIFT_5_UP_3_DOWN) >> 3) & empty, -3);
    push_steps(list, ((down & SHIFT_3_UP_5_DOWN) >> 5) & empty, -5);
}

// The pieces of the side to move that can jump: for each direction, the
// landing squares of a first jump, stepped back twice.
Bitboard capturers(const Board& board) {
    const Bitboard opponents = board.pieces(board.side ^ 1);
    const Bitboard empty = board.empty();
    const Bitboard up = upward_movers(board);
    const Bitboard down = downward_movers(board);
    const auto back_twice = [](Bitboard (*back)(Bitboard), Bitboard set) { return back(back(set)); };
    return back_twice(step_down_right, step_up_left(step_up_left(up) & opponents) & empty) |
           back_twice(step_down_left, step_up_right(step_up_right(up) & opponents) & empty) |
           back_twice(step_up_right, step_down_left(step_down_left(down) & opponents) & empty) |
           back_twice(step_up_left, step_down_right(step_down_right(down) & opponents) & empty);
}

}  // namespace

bool has_capture(const Board& board) {
    const Bitboard opponents = board.pieces(board.side ^ 1);
    const Bitboard empty = board.empty();
    const Bitboard up = upward_movers(board);
    const Bitboard down = downward_movers(board);
    return ((step_up_left(step_up_left(up) & opponents) | step_up_right(step_up_right(up) & opponents) |
             step_down_left(step_down_left(down) & opponents) | step_down_right(step_down_right(down) & opponents)) &
            empty) != 0;
}

void generate_captures_from(const Board& board, int square, MoveList& list) {
    CaptureWalker walker(board, square, list);
    walker.walk(square);
}

void generate_moves(const Board& board, MoveList& list) {
    list.clear();
    if (!has_capture(board)) {
        generate_steps(board, list);
        return;
    }
    for (Bitboard rest = capturers(board); rest != 0; rest &= rest - 1) {
        generate_captures_from(board, std::countr_zero(rest), list);
    }
}

TORNVAL_POPCNT_CLONES std::size_t count_moves(const Board& board) {
    if (has_capture(board)) {
        const int colour = board.side;
        const Bitboard opponents = board.pieces(colour ^ 1);
        const Bitboard empty = board.empty();
        const Bitboard crown = crowning_mask(colour);
        std::size_t total = static_cast<std::size_t>(
            colour == WHITE
                ? count_men_sequences<step_up_left, step_up_right>(board.men[colour], crown, opponents, empty)
                : count_men_sequences<step_down_left, step_down_right>(board.men[colour], crown, opponents, empty));
        for (Bitboard kings = board.kings[colour]; kings != 0; kings &= kings - 1) {
            MoveList list;
            generate_captures_from(board, std::countr_zero(kings), list);
            total += list.size();
        }
        return total;
    }
    const Bitboard empty = board.empty();
    const Bitboard up = upward_movers(board);
    const Bitboard down = downward_movers(board);
    return static_cast<std::size_t>(std::popcount(step_up_left(up) & empty) + std::popcount(step_up_right(up) & empty) +
                                    std::popcount(step_down_left(down) & empty) +
                                    std::popcount(step_down_right(down) & empty));
}

void make_move(Board& board, const Move& move) {
    const int colour = board.side;
    const int them = colour ^ 1;
    const Bitboard from_bit = square_bit(move.from);
    const Bitboard to_bit = square_bit(move.to());
    if ((board.kings[colour] & from_bit) != 0) {
        // A king's jump may end on the square it started from.
        board.kings[colour] = (board.kings[colour] & ~from_bit) | to_bit;
        board.key ^= piece_key(2 + colour, move.from) ^ piece_key(2 + colour, move.to());
    } else if ((to_bit & crowning_mask(colour)) != 0) {
        board.men[colour] ^= from_bit;
        board.kings[colour] |= to_bit;
        board.key ^= piece_key(colour, move.from) ^ piece_key(2 + colour, move.to());
    } else {
        board.men[colour] ^= from_bit | to_bit;
        board.key ^= piece_key(colour, move.from) ^ piece_key(colour, move.to());
    }
    for (Bitboard rest = move.captured; rest != 0; rest &= rest - 1) {
        const int square = std::countr_zero(rest);
        const bool king = (board.kings[them] & square_bit(square)) != 0;
        board.key ^= piece_key(king ? 2 + them : them, square);
    }
    board.men[them] &= ~move.captured;
    board.kings[them] &= ~move.captured;
    board.side = them;
    board.key ^= side_key();
}

bool play_hop(Board& board, int from, int to, int captured) {
    Move move;
    move.from = static_cast<std::uint8_t>(from);
    move.hop_count = 1;
    move.landings[0] = static_cast<std::uint8_t>(to);
    move.captured = captured == NO_SQUARE ? 0 : square_bit(captured);
    const bool crowned =
        (board.men[board.side] & square_bit(from)) != 0 && (square_bit(to) & crowning_mask(board.side)) != 0;
    make_move(board, move);
    board.side ^= 1;
    board.key ^= side_key();
    return crowned;
}

}  // namespace tornval::checkers
