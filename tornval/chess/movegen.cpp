#include "chess/movegen.h"

#include <algorithm>

#include "common/cpu_clones.h"

namespace tornval::chess {

namespace {

enum class GenType { ALL, CAPTURES, QUIETS };

// Collects moves into a list, or when COUNT only counts them (perft leaves).
template <bool COUNT>
struct Sink {
    MoveList* list;
    int count = 0;

    void add(Move m) {
        if constexpr (COUNT)
            ++count;
        else
            list->push(m);
    }
    // Moves of one piece from `from` to every square of targets; captures are
    // those whose target holds an enemy piece.
    void add_targets(Square from, Bitboard targets, Bitboard enemies) {
        if constexpr (COUNT) {
            count += popcount(targets);
        } else {
            for (Bitboard b = targets & enemies; b;) list->push(Move(from, pop_lsb(b), Move::CAPTURE));
            for (Bitboard b = targets & ~enemies; b;) list->push(Move(from, pop_lsb(b), Move::QUIET));
        }
    }
    // Pawn moves to every square of targets, coming from target - offset.
    void add_pawn_moves(Bitboard targets, int offset, unsigned kind) {
        if constexpr (COUNT) {
            count += popcount(targets);
        } else {
            while (targets) {
                const Square to = pop_lsb(targets);
                list->push(Move(Square(to - offset), to, kind));
            }
        }
    }
    // Promotions to every square of targets, coming from target - offset. The
    // captures list takes queen promotions and promoting captures; the quiets
    // list the other promotions.
    template <GenType TYPE>
    void add_promotions(Bitboard targets, int offset, bool capture) {
        const bool with_queen = TYPE != GenType::QUIETS || capture;
        const bool with_minor = TYPE != GenType::CAPTURES || capture;
        if constexpr (COUNT) {
            count += popcount(targets) * ((with_queen ? 1 : 0) + (with_minor ? 3 : 0));
        } else {
            while (targets) {
                const Square to = pop_lsb(targets);
                const Square from = Square(to - offset);
                if (with_queen) list->push(Move::promotion(from, to, QUEEN, capture));
                if (with_minor) {
                    list->push(Move::promotion(from, to, KNIGHT, capture));
                    list->push(Move::promotion(from, to, ROOK, capture));
                    list->push(Move::promotion(from, to, BISHOP, capture));
                }
            }
        }
    }
};

// Every square that colour them attacks when the board holds occupancy occ.
template <Colour THEM>
Bitboard attacked_squares(const Position& pos, Bitboard occ) {
    const Bitboard pawns = pos.pieces(THEM, PAWN);
    Bitboard attacked = THEM == WHITE ? shift_north(shift_east(pawns) | shift_west(pawns))
                                      : shift_south(shift_east(pawns) | shift_west(pawns));
    attacked |= king_attacks(pos.king_square(THEM));
    for (Bitboard b = pos.pieces(THEM, KNIGHT); b;) attacked |= knight_attacks(pop_lsb(b));
    for (Bitboard b = pos.pieces(THEM, BISHOP) | pos.pieces(THEM, QUEEN); b;)
        attacked |= bishop_attacks(pop_lsb(b), occ);
    for (Bitboard b = pos.pieces(THEM, ROOK) | pos.pieces(THEM, QUEEN); b;) attacked |= rook_attacks(pop_lsb(b), occ);
    return attacked;
}

template <Colour US, GenType TYPE, bool COUNT>
void generate(const Position& pos, Sink<COUNT>& sink) {
    constexpr Colour THEM = ~US;
    constexpr int UP = US == WHITE ? 8 : -8;
    constexpr int UP_EAST = UP + 1;
    constexpr int UP_WEST = UP - 1;
    constexpr Bitboard PROMOTION_FROM = US == WHITE ? RANK_7_BB : RANK_2_BB;
    constexpr Bitboard DOUBLE_STEP_VIA = US == WHITE ? RANK_3_BB : RANK_6_BB;

    const Square ksq = pos.king_square(US);
    const Bitboard ours = pos.pieces(US);
    const Bitboard enemies = pos.pieces(THEM);
    const Bitboard occ = ours | enemies;
    const Bitboard empty = ~occ;
    const Bitboard checkers = pos.checkers();

    // Which target squares each kind of list wants.
    Bitboard wanted = ~ours;
    if constexpr (TYPE == GenType::CAPTURES) wanted = enemies;
    if constexpr (TYPE == GenType::QUIETS) wanted = empty;

    const Bitboard danger = attacked_squares<THEM>(pos, occ ^ square_bb(ksq));
    sink.add_targets(ksq, king_attacks(ksq) & wanted & ~danger, enemies);
    if (more_than_one(checkers)) return;

    // Out of check only captures of the checker and blocks of its line help.
    const Bitboard check_mask = checkers ? between_bb(ksq, lsb(checkers)) : ~Bitboard{0};
    const Bitboard targets = wanted & check_mask;

    // Our pieces that alone shield the king from an enemy slider.
    Bitboard pinned = 0;
    {
        Bitboard snipers = (rook_attacks(ksq, 0) & (pos.pieces(THEM, ROOK) | pos.pieces(THEM, QUEEN))) |
                           (bishop_attacks(ksq, 0) & (pos.pieces(THEM, BISHOP) | pos.pieces(THEM, QUEEN)));
        while (snipers) {
            const Square s = pop_lsb(snipers);
            const Bitboard between = between_bb(ksq, s) & occ & ~square_bb(s);
            if (between && !more_than_one(between)) pinned |= between & ours;
        }
    }

    // Pawns that are not pinned, all at once by shifting the sets.
    {
        const Bitboard pawns = pos.pieces(US, PAWN) & ~pinned;
        const Bitboard movers = pawns & ~PROMOTION_FROM;
        const Bitboard promoters = pawns & PROMOTION_FROM;
        const auto up = [](Bitboard b) { return pawn_push<US>(b); };
        const auto up_east = [](Bitboard b) { return pawn_push<US>(shift_east(b)); };
        const auto up_west = [](Bitboard b) { return pawn_push<US>(shift_west(b)); };

        if constexpr (TYPE != GenType::CAPTURES) {
            const Bitboard single = up(movers) & empty;
            const Bitboard twice = up(single & DOUBLE_STEP_VIA) & empty & check_mask;
            sink.add_pawn_moves(single & check_mask, UP, Move::QUIET);
            sink.add_pawn_moves(twice, 2 * UP, Move::DOUBLE_PUSH);
        }
        if constexpr (TYPE != GenType::QUIETS) {
            sink.add_pawn_moves(up_east(movers) & enemies & check_mask, UP_EAST, Move::CAPTURE);
            sink.add_pawn_moves(up_west(movers) & enemies & check_mask, UP_WEST, Move::CAPTURE);
        }
        if (promoters) {
            sink.template add_promotions<TYPE>(up(promoters) & empty & check_mask, UP, false);
            if constexpr (TYPE != GenType::QUIETS) {
                sink.template add_promotions<TYPE>(up_east(promoters) & enemies & check_mask, UP_EAST, true);
                sink.template add_promotions<TYPE>(up_west(promoters) & enemies & check_mask, UP_WEST, true);
            }
        }
    }

    // Pinned pawns, one by one, along the line of their pin.
    for (Bitboard b = pos.pieces(US, PAWN) & pinned; b;) {
        const Square from = pop_lsb(b);
        const Bitboard along = line_bb(ksq, from) & check_mask;
        const Bitboard from_bb = square_bb(from);
        const bool promotes = (from_bb & PROMOTION_FROM) != 0;
        Bitboard pushes = pawn_push<US>(from_bb) & empty;
        if (TYPE == GenType::CAPTURES && !promotes) pushes = 0;
        if (TYPE != GenType::CAPTURES && (pushes & DOUBLE_STEP_VIA)) {
            const Bitboard twice = pawn_push<US>(pushes) & empty & along;
            if (twice) sink.add(Move(from, lsb(twice), Move::DOUBLE_PUSH));
        }
        pushes &= along;
        const Bitboard captures = TYPE == GenType::QUIETS ? 0 : pawn_attacks(US, from) & enemies & along;
        if (promotes) {
            sink.template add_promotions<TYPE>(pushes, UP, false);
            for (Bitboard c = captures; c;) {
                const Square to = pop_lsb(c);
                sink.template add_promotions<TYPE>(square_bb(to), to - from, true);
            }
        } else {
            if (pushes) sink.add(Move(from, lsb(pushes), Move::QUIET));
            if (captures) sink.add(Move(from, lsb(captures), Move::CAPTURE));
        }
    }

    // En passant: rare, so tested by playing it out on the occupancy.
    if constexpr (TYPE != GenType::QUIETS) {
        const Square ep = pos.en_passant_square();
        if (ep != NO_SQUARE) {
            const Square captured = Square(ep - UP);
            for (Bitboard b = pawn_attacks(THEM, ep) & pos.pieces(US, PAWN); b;) {
                const Square from = pop_lsb(b);
                const Bitboard after = (occ ^ square_bb(from) ^ square_bb(captured)) | square_bb(ep);
                const Bitboard attackers = pos.attackers_to(ksq, after) & enemies & ~square_bb(captured);
                if (!attackers) sink.add(Move(from, ep, Move::EN_PASSANT));
            }
        }
    }

    const Bitboard free = ~pinned;
    for (Bitboard b = pos.pieces(US, KNIGHT) & free; b;) {
        const Square from = pop_lsb(b);
        sink.add_targets(from, knight_attacks(from) & targets, enemies);
    }
    for (Bitboard b = pos.pieces(US, BISHOP) | pos.pieces(US, QUEEN); b;) {
        const Square from = pop_lsb(b);
        Bitboard to = bishop_attacks(from, occ) & targets;
        if (pinned & square_bb(from)) to &= line_bb(ksq, from);
        sink.add_targets(from, to, enemies);
    }
    for (Bitboard b = pos.pieces(US, ROOK) | pos.pieces(US, QUEEN); b;) {
        const Square from = pop_lsb(b);
        Bitboard to = rook_attacks(from, occ) & targets;
        if (pinned & square_bb(from)) to &= line_bb(ksq, from);
        sink.add_targets(from, to, enemies);
    }

    // Castling: not out of, through or into check, over empty squares only.
    if constexpr (TYPE != GenType::CAPTURES) {
        if (checkers) return;
        const int rights = pos.castling_rights() & (US == WHITE ? (WHITE_OO | WHITE_OOO) : (BLACK_OO | BLACK_OOO));
        if (!rights) return;
        constexpr Square KING_FROM = US == WHITE ? E1 : E8;
        constexpr int OO = US == WHITE ? WHITE_OO : BLACK_OO;
        constexpr int OOO = US == WHITE ? WHITE_OOO : BLACK_OOO;
        constexpr Bitboard OO_EMPTY = US == WHITE ? (square_bb(F1) | square_bb(G1)) : (square_bb(F8) | square_bb(G8));
        constexpr Bitboard OOO_EMPTY = US == WHITE ? (square_bb(B1) | square_bb(C1) | square_bb(D1))
                                                   : (square_bb(B8) | square_bb(C8) | square_bb(D8));
        constexpr Bitboard OOO_SAFE = US == WHITE ? (square_bb(C1) | square_bb(D1)) : (square_bb(C8) | square_bb(D8));
        if ((rights & OO) && !(occ & OO_EMPTY) && !(danger & OO_EMPTY))
            sink.add(Move(KING_FROM, Square(KING_FROM + 2), Move::KING_CASTLE));
        if ((rights & OOO) && !(occ & OOO_EMPTY) && !(danger & OOO_SAFE))
            sink.add(Move(KING_FROM, Square(KING_FROM - 2), Move::QUEEN_CASTLE));
    }
}

template <GenType TYPE>
void generate_into(const Position& pos, MoveList& list) {
    Sink<false> sink{&list};
    if (pos.side_to_move() == WHITE)
        generate<WHITE, TYPE>(pos, sink);
    else
        generate<BLACK, TYPE>(pos, sink);
}

}  // namespace

bool MoveList::contains(Move m) const { return std::find(begin(), end(), m) != end(); }

void generate_legal(const Position& pos, MoveList& list) { generate_into<GenType::ALL>(pos, list); }

void generate_captures(const Position& pos, MoveList& list) { generate_into<GenType::CAPTURES>(pos, list); }

void generate_quiets(const Position& pos, MoveList& list) { generate_into<GenType::QUIETS>(pos, list); }

// The leaf counter of perft: mostly population counts.
TORNVAL_POPCNT_CLONES int count_legal(const Position& pos) {
    Sink<true> sink{nullptr};
    if (pos.side_to_move() == WHITE)
        generate<WHITE, GenType::ALL>(pos, sink);
    else
        generate<BLACK, GenType::ALL>(pos, sink);
    return sink.count;
}

std::optional<Move> parse_uci_move(const Position& pos, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    const Square from = parse_square(text[0], text[1]);
    const Square to = parse_square(text[2], text[3]);
    if (from == NO_SQUARE || to == NO_SQUARE) return std::nullopt;
    PieceType promotion = NO_PIECE_TYPE;
    if (text.size() == 5) {
        switch (text[4]) {
        case 'n':
        case 'N': promotion = KNIGHT; break;
        case 'b':
        case 'B': promotion = BISHOP; break;
        case 'r':
        case 'R': promotion = ROOK; break;
        case 'q':
        case 'Q': promotion = QUEEN; break;
        default: return std::nullopt;
        }
    }
    MoveList list;
    generate_legal(pos, list);
    for (const Move m : list) {
        if (m.from() != from || m.to() != to) continue;
        if (!m.is_promotion()) {
            if (promotion == NO_PIECE_TYPE) return m;
            continue;
        }
        if (m.promotion_type() == (promotion == NO_PIECE_TYPE ? QUEEN : promotion)) return m;
    }
    return std::nullopt;
}

}  // namespace tornval::chess
