#include "checkers/movegen.h"

#include <bit>

namespace tornval::checkers {
namespace {

// Squares of even rows that have a neighbour five squares up and three down.
constexpr Bitboard SHIFT_5_UP_3_DOWN = 0x07070707U;
// Squares of odd rows that have a neighbour three squares up and five down.
constexpr Bitboard SHIFT_3_UP_5_DOWN = 0xE0E0E0E0U;
constexpr Bitboard EVEN_ROWS = 0x0F0F0F0FU;
constexpr Bitboard ODD_ROWS = 0xF0F0F0F0U;
constexpr Bitboard ROW_1 = 0x0000000FU;
constexpr Bitboard ROW_8 = 0xF0000000U;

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

constexpr Bitboard crowning_mask(int colour) { return colour == WHITE ? ROW_8 : ROW_1; }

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
    const int colour = board.side;
    const Bitboard empty = board.empty();
    const Bitboard up = colour == WHITE ? board.pieces(WHITE) : board.kings[BLACK];
    const Bitboard down = colour == BLACK ? board.pieces(BLACK) : board.kings[WHITE];
    push_steps(list, (up << 4) & empty, 4);
    push_steps(list, ((up & SHIFT_5_UP_3_DOWN) << 5) & empty, 5);
    push_steps(list, ((up & SHIFT_3_UP_5_DOWN) << 3) & empty, 3);
    push_steps(list, (down >> 4) & empty, -4);
    push_steps(list, ((down & SHIFT_5_UP_3_DOWN) >> 3) & empty, -3);
    push_steps(list, ((down & SHIFT_3_UP_5_DOWN) >> 5) & empty, -5);
}

// One diagonal step of every piece in a set, by direction; pieces that
// would leave the board drop out.
Bitboard step_up_left(Bitboard set) { return ((set & SHIFT_5_UP_3_DOWN) << 5) | ((set & ODD_ROWS) << 4); }
Bitboard step_up_right(Bitboard set) { return ((set & EVEN_ROWS) << 4) | ((set & SHIFT_3_UP_5_DOWN) << 3); }
Bitboard step_down_left(Bitboard set) { return ((set & SHIFT_5_UP_3_DOWN) >> 3) | ((set & ODD_ROWS) >> 4); }
Bitboard step_down_right(Bitboard set) { return ((set & EVEN_ROWS) >> 4) | ((set & SHIFT_3_UP_5_DOWN) >> 5); }

// Whether any piece of the side to move can jump, found for all pieces at
// once: a step onto an opponent followed by a step onto an empty square.
bool any_capture(const Board& board) {
    const int colour = board.side;
    const Bitboard opponents = board.pieces(colour ^ 1);
    const Bitboard empty = board.empty();
    const Bitboard up = colour == WHITE ? board.pieces(WHITE) : board.kings[BLACK];
    const Bitboard down = colour == BLACK ? board.pieces(BLACK) : board.kings[WHITE];
    return ((step_up_left(step_up_left(up) & opponents) | step_up_right(step_up_right(up) & opponents) |
             step_down_left(step_down_left(down) & opponents) | step_down_right(step_down_right(down) & opponents)) &
            empty) != 0;
}

bool piece_can_capture(const Board& board, int square, bool king) {
    const Bitboard opponents = board.pieces(board.side ^ 1);
    const Bitboard empty = board.empty();
    for (int direction = first_direction(king, board.side); direction < last_direction(king, board.side); ++direction) {
        const int over = JUMPS.over[square][direction];
        if (over != NO_SQUARE && (opponents & square_bit(over)) != 0 &&
            (empty & square_bit(JUMPS.landing[square][direction])) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void generate_captures_from(const Board& board, int square, MoveList& list) {
    CaptureWalker walker(board, square, list);
    walker.walk(square);
}

void generate_moves(const Board& board, MoveList& list) {
    list.clear();
    if (!any_capture(board)) {
        generate_steps(board, list);
        return;
    }
    for (Bitboard rest = board.pieces(board.side); rest != 0; rest &= rest - 1) {
        const int square = std::countr_zero(rest);
        if (piece_can_capture(board, square, (board.kings[board.side] & square_bit(square)) != 0)) {
            generate_captures_from(board, square, list);
        }
    }
}

void make_move(Board& board, const Move& move) {
    const int colour = board.side;
    const int them = colour ^ 1;
    const Bitboard from_bit = square_bit(move.from);
    const Bitboard to_bit = square_bit(move.to());
    if ((board.kings[colour] & from_bit) != 0) {
        board.kings[colour] ^= from_bit | to_bit;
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
