#include "chess/position.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "chess/movegen.h"

namespace tornval::chess {

namespace {

// Random numbers for the Zobrist keys, made at compile time from a fixed seed.
struct ZobristKeys {
    std::uint64_t piece_square[12][64];
    std::uint64_t castling[16];
    std::uint64_t en_passant_file[8];
    std::uint64_t side;
};

constexpr ZobristKeys make_zobrist_keys() {
    ZobristKeys keys{};
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state]() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    };
    for (auto& piece : keys.piece_square)
        for (auto& square : piece) square = next();
    for (auto& c : keys.castling) c = next();
    for (auto& f : keys.en_passant_file) f = next();
    keys.side = next();
    return keys;
}

constexpr ZobristKeys ZOBRIST = make_zobrist_keys();

// The castling rights that stay after a move touches a square; a move takes
// away the rights of a king or rook that leaves or is captured on its home square.
constexpr std::array<int, 64> make_castling_masks() {
    std::array<int, 64> masks{};
    for (auto& m : masks) m = ANY_CASTLING;
    masks[E1] = ANY_CASTLING & ~(WHITE_OO | WHITE_OOO);
    masks[H1] = ANY_CASTLING & ~WHITE_OO;
    masks[A1] = ANY_CASTLING & ~WHITE_OOO;
    masks[E8] = ANY_CASTLING & ~(BLACK_OO | BLACK_OOO);
    masks[H8] = ANY_CASTLING & ~BLACK_OO;
    masks[A8] = ANY_CASTLING & ~BLACK_OOO;
    return masks;
}

constexpr std::array<int, 64> CASTLING_MASK = make_castling_masks();

constexpr std::string_view PIECE_LETTERS = "PNBRQKpnbrqk";

// The rook's squares before and after castling, by the king's target square.
struct RookJump {
    Square from;
    Square to;
};

constexpr RookJump rook_jump(Square king_to) {
    switch (king_to) {
    case G1: return {H1, F1};
    case C1: return {A1, D1};
    case G8: return {H8, F8};
    default: return {A8, D8};
    }
}

// Parses a whole non-negative decimal number; nullopt on anything else.
std::optional<int> parse_count(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

Position::Position() {
    std::string error;
    *this = *from_fen(START_FEN, error);
}

void Position::clear() {
    board_.fill(NO_PIECE);
    by_type_.fill(0);
    by_colour_.fill(0);
    side_ = WHITE;
    castling_ = NO_CASTLING;
    ep_square_ = NO_SQUARE;
    halfmove_ = 0;
    fullmove_ = 1;
    key_ = 0;
    checkers_ = 0;
    history_.clear();
}

void Position::put_piece(Piece p, Square s) {
    board_[s] = p;
    by_type_[type_of(p)] |= square_bb(s);
    by_colour_[colour_of(p)] |= square_bb(s);
}

void Position::remove_piece(Square s) {
    const Piece p = board_[s];
    by_type_[type_of(p)] ^= square_bb(s);
    by_colour_[colour_of(p)] ^= square_bb(s);
    board_[s] = NO_PIECE;
}

void Position::move_piece(Square from, Square to) {
    const Piece p = board_[from];
    const Bitboard both = square_bb(from) | square_bb(to);
    by_type_[type_of(p)] ^= both;
    by_colour_[colour_of(p)] ^= both;
    board_[from] = NO_PIECE;
    board_[to] = p;
}

std::optional<Position> Position::from_fen(std::string_view fen, std::string& error) {
    detail::init_attack_tables();
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < fen.size();) {
        if (std::isspace(static_cast<unsigned char>(fen[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < fen.size() && !std::isspace(static_cast<unsigned char>(fen[j]))) ++j;
        fields.push_back(fen.substr(i, j - i));
        i = j;
    }
    if (fields.size() < 4 || fields.size() > 6) {
        error = "a FEN needs 4 to 6 fields: placement, side, castling, en passant, halfmove, fullmove";
        return std::nullopt;
    }

    Position pos{EmptyBoard{}};
    pos.clear();
    int rank = 7;
    int file = 0;
    for (const char c : fields[0]) {
        if (c == '/') {
            if (file != 8 || rank == 0) {
                error = "the placement must have 8 ranks of 8 squares";
                return std::nullopt;
            }
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) {
                error = "a rank of the placement holds more than 8 squares";
                return std::nullopt;
            }
        } else if (const auto index = PIECE_LETTERS.find(c); index != std::string_view::npos) {
            if (file > 7) {
                error = "a rank of the placement holds more than 8 squares";
                return std::nullopt;
            }
            pos.put_piece(Piece(index), make_square(file, rank));
            ++file;
        } else {
            error = std::string("unexpected character in the placement: '") + c + "'";
            return std::nullopt;
        }
    }
    if (rank != 0 || file != 8) {
        error = "the placement must have 8 ranks of 8 squares";
        return std::nullopt;
    }

    if (fields[1] == "w") {
        pos.side_ = WHITE;
    } else if (fields[1] == "b") {
        pos.side_ = BLACK;
    } else {
        error = "the side to move must be w or b";
        return std::nullopt;
    }

    if (fields[2] != "-") {
        for (const char c : fields[2]) {
            const auto index = std::string_view("KQkq").find(c);
            if (index == std::string_view::npos || (pos.castling_ & (1 << index))) {
                error = "castling rights must be '-' or letters from KQkq";
                return std::nullopt;
            }
            pos.castling_ |= 1 << index;
        }
    }

    Square ep = NO_SQUARE;
    if (fields[3] != "-") {
        if (fields[3].size() != 2 || (ep = parse_square(fields[3][0], fields[3][1])) == NO_SQUARE) {
            error = "the en passant square must be '-' or a square such as e3";
            return std::nullopt;
        }
    }

    if (fields.size() > 4) {
        const auto halfmove = parse_count(fields[4]);
        if (!halfmove || *halfmove > MAX_HALFMOVE_CLOCK) {
            error = "the halfmove clock must be a number from 0";
            return std::nullopt;
        }
        pos.halfmove_ = *halfmove;
    }
    if (fields.size() > 5) {
        const auto fullmove = parse_count(fields[5]);
        if (!fullmove || *fullmove < 1 || *fullmove > MAX_FULLMOVE_NUMBER) {
            error = "the fullmove number must be a number from 1";
            return std::nullopt;
        }
        pos.fullmove_ = *fullmove;
    }

    if (!pos.validate(error)) return std::nullopt;

    if (ep != NO_SQUARE) {
        // The pawn that advanced two squares must stand in front of the square,
        // with the square and the one behind it empty.
        const Colour them = ~pos.side_;
        const int ep_rank = pos.side_ == WHITE ? 5 : 2;
        const Square pawn_sq = Square(pos.side_ == WHITE ? ep - 8 : ep + 8);
        const Square origin = Square(pos.side_ == WHITE ? ep + 8 : ep - 8);
        if (rank_of(ep) != ep_rank || pos.piece_on(pawn_sq) != make_piece(them, PAWN) || pos.piece_on(ep) != NO_PIECE ||
            pos.piece_on(origin) != NO_PIECE) {
            error = "the en passant square does not follow a double pawn step";
            return std::nullopt;
        }
        pos.set_en_passant_if_capturable(ep);
    }

    pos.checkers_ = pos.compute_checkers();
    if (pos.checkers_ && popcount(pos.checkers_) > 2) {
        error = "the king is in check from more than two pieces";
        return std::nullopt;
    }
    pos.key_ = pos.compute_key();
    return pos;
}

bool Position::validate(std::string& error) const {
    for (const Colour c : {WHITE, BLACK}) {
        if (popcount(pieces(c, KING)) != 1) {
            error = std::string("there must be exactly one ") + (c == WHITE ? "white" : "black") + " king";
            return false;
        }
        if (popcount(pieces(c, PAWN)) > 8) {
            error = "a side has more than 8 pawns";
            return false;
        }
        if (popcount(pieces(c)) > 16) {
            error = "a side has more than 16 pieces";
            return false;
        }
    }
    if (pieces(PAWN) & (RANK_1_BB | RANK_8_BB)) {
        error = "pawns cannot stand on the first or last rank";
        return false;
    }
    if (is_attacked(king_square(~side_), side_)) {
        error = "the side not to move is in check";
        return false;
    }
    const std::pair<int, std::pair<Square, Square>> homes[] = {
        {WHITE_OO, {E1, H1}}, {WHITE_OOO, {E1, A1}}, {BLACK_OO, {E8, H8}}, {BLACK_OOO, {E8, A8}}};
    for (const auto& [right, squares] : homes) {
        if (!(castling_ & right)) continue;
        const Colour c = right <= WHITE_OOO ? WHITE : BLACK;
        if (piece_on(squares.first) != make_piece(c, KING) || piece_on(squares.second) != make_piece(c, ROOK)) {
            error = "a castling right needs its king and rook on their home squares";
            return false;
        }
    }
    return true;
}

void Position::set_en_passant_if_capturable(Square ep) {
    if (pawn_attacks(~side_, ep) & pieces(side_, PAWN)) ep_square_ = ep;
}

std::uint64_t Position::compute_key() const {
    std::uint64_t key = 0;
    for (Bitboard b = occupied(); b;) {
        const Square s = pop_lsb(b);
        key ^= ZOBRIST.piece_square[board_[s]][s];
    }
    key ^= ZOBRIST.castling[castling_];
    if (ep_square_ != NO_SQUARE) key ^= ZOBRIST.en_passant_file[file_of(ep_square_)];
    if (side_ == BLACK) key ^= ZOBRIST.side;
    return key;
}

Bitboard Position::compute_checkers() const { return attackers_to(king_square(side_), occupied()) & pieces(~side_); }

std::string Position::placement() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece p = board_[make_square(file, rank)];
            if (p == NO_PIECE) {
                ++empty;
                continue;
            }
            if (empty) text += char('0' + empty);
            empty = 0;
            text += PIECE_LETTERS[p];
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    return text;
}

std::string Position::fen() const {
    std::string text = placement();
    text += side_ == WHITE ? " w " : " b ";
    if (castling_ == NO_CASTLING) text += '-';
    for (int i = 0; i < 4; ++i)
        if (castling_ & (1 << i)) text += "KQkq"[i];
    text += ' ';
    text += square_name(ep_square_);
    text += ' ';
    text += std::to_string(halfmove_);
    text += ' ';
    text += std::to_string(fullmove_);
    return text;
}

Bitboard Position::attackers_to(Square s, Bitboard occ) const {
    return (pawn_attacks(BLACK, s) & pieces(WHITE, PAWN)) | (pawn_attacks(WHITE, s) & pieces(BLACK, PAWN)) |
           (knight_attacks(s) & by_type_[KNIGHT]) | (king_attacks(s) & by_type_[KING]) |
           (bishop_attacks(s, occ) & (by_type_[BISHOP] | by_type_[QUEEN])) |
           (rook_attacks(s, occ) & (by_type_[ROOK] | by_type_[QUEEN]));
}

bool Position::is_attacked(Square s, Colour by) const {
    const Bitboard occ = occupied();
    return (pawn_attacks(~by, s) & pieces(by, PAWN)) || (knight_attacks(s) & pieces(by, KNIGHT)) ||
           (king_attacks(s) & pieces(by, KING)) ||
           (bishop_attacks(s, occ) & (pieces(by, BISHOP) | pieces(by, QUEEN))) ||
           (rook_attacks(s, occ) & (pieces(by, ROOK) | pieces(by, QUEEN)));
}

Bitboard Position::king_blockers(Colour c) const {
    const Square ksq = king_square(c);
    const Bitboard occ = occupied();
    const Colour them = ~c;
    Bitboard snipers = (rook_attacks(ksq, 0) & (pieces(them, ROOK) | pieces(them, QUEEN))) |
                       (bishop_attacks(ksq, 0) & (pieces(them, BISHOP) | pieces(them, QUEEN)));
    Bitboard blockers = 0;
    while (snipers) {
        const Square s = pop_lsb(snipers);
        const Bitboard between = between_bb(ksq, s) & occ & ~square_bb(s);
        if (between && !more_than_one(between)) blockers |= between;
    }
    return blockers;
}

bool Position::has_non_pawn_material(Colour c) const { return (pieces(c) & ~pieces(PAWN) & ~pieces(KING)) != 0; }

std::uint64_t Position::key_after(Move m) const {
    const Piece piece = board_[m.from()];
    std::uint64_t key =
        key_ ^ ZOBRIST.side ^ ZOBRIST.piece_square[piece][m.from()] ^ ZOBRIST.piece_square[piece][m.to()];
    const Piece captured = board_[m.to()];
    if (captured != NO_PIECE && !m.is_castling()) key ^= ZOBRIST.piece_square[captured][m.to()];
    return key;
}

void Position::make_move(Move m) {
    history_.push_back({key_, checkers_, castling_, ep_square_, halfmove_, fullmove_, NO_PIECE});
    Undo& undo = history_.back();

    const Colour us = side_;
    const Colour them = ~us;
    const Square from = m.from();
    const Square to = m.to();
    const Piece piece = board_[from];
    std::uint64_t key = key_ ^ ZOBRIST.side;

    if (ep_square_ != NO_SQUARE) key ^= ZOBRIST.en_passant_file[file_of(ep_square_)];
    ep_square_ = NO_SQUARE;
    advance_counters();

    if (m.is_castling()) {
        const RookJump rook = rook_jump(to);
        const Piece our_rook = make_piece(us, ROOK);
        move_piece(from, to);
        move_piece(rook.from, rook.to);
        key ^= ZOBRIST.piece_square[piece][from] ^ ZOBRIST.piece_square[piece][to] ^
               ZOBRIST.piece_square[our_rook][rook.from] ^ ZOBRIST.piece_square[our_rook][rook.to];
    } else {
        if (m.is_capture()) {
            const Square captured_sq = m.is_en_passant() ? Square(us == WHITE ? to - 8 : to + 8) : to;
            undo.captured = board_[captured_sq];
            key ^= ZOBRIST.piece_square[undo.captured][captured_sq];
            remove_piece(captured_sq);
            halfmove_ = 0;
        }
        move_piece(from, to);
        key ^= ZOBRIST.piece_square[piece][from] ^ ZOBRIST.piece_square[piece][to];
        if (type_of(piece) == PAWN) {
            halfmove_ = 0;
            if (m.is_promotion()) {
                const Piece promoted = make_piece(us, m.promotion_type());
                remove_piece(to);
                put_piece(promoted, to);
                key ^= ZOBRIST.piece_square[piece][to] ^ ZOBRIST.piece_square[promoted][to];
            } else if (m.kind() == Move::DOUBLE_PUSH) {
                const Square ep = Square((from + to) / 2);
                if (pawn_attacks(us, ep) & pieces(them, PAWN)) {
                    ep_square_ = ep;
                    key ^= ZOBRIST.en_passant_file[file_of(ep)];
                }
            }
        }
    }

    const int castling = castling_ & CASTLING_MASK[from] & CASTLING_MASK[to];
    if (castling != castling_) {
        key ^= ZOBRIST.castling[castling_] ^ ZOBRIST.castling[castling];
        castling_ = castling;
    }

    side_ = them;
    key_ = key;
    checkers_ = compute_checkers();
}

void Position::unmake_move(Move m) {
    const Undo undo = history_.back();
    history_.pop_back();
    side_ = ~side_;
    const Colour us = side_;

    const Square from = m.from();
    const Square to = m.to();
    if (m.is_castling()) {
        const RookJump rook = rook_jump(to);
        move_piece(to, from);
        move_piece(rook.to, rook.from);
    } else {
        if (m.is_promotion()) {
            remove_piece(to);
            put_piece(make_piece(us, PAWN), to);
        }
        move_piece(to, from);
        if (undo.captured != NO_PIECE) {
            const Square captured_sq = m.is_en_passant() ? Square(us == WHITE ? to - 8 : to + 8) : to;
            put_piece(undo.captured, captured_sq);
        }
    }

    key_ = undo.key;
    checkers_ = undo.checkers;
    castling_ = undo.castling;
    ep_square_ = undo.ep_square;
    halfmove_ = undo.halfmove;
    fullmove_ = undo.fullmove;
}

void Position::make_null_move() {
    history_.push_back({key_, checkers_, castling_, ep_square_, halfmove_, fullmove_, NO_PIECE});
    key_ ^= ZOBRIST.side;
    if (ep_square_ != NO_SQUARE) key_ ^= ZOBRIST.en_passant_file[file_of(ep_square_)];
    ep_square_ = NO_SQUARE;
    advance_counters();
    side_ = ~side_;
    checkers_ = 0;
}

void Position::unmake_null_move() {
    const Undo undo = history_.back();
    history_.pop_back();
    side_ = ~side_;
    key_ = undo.key;
    checkers_ = undo.checkers;
    castling_ = undo.castling;
    ep_square_ = undo.ep_square;
    halfmove_ = undo.halfmove;
    fullmove_ = undo.fullmove;
}

void Position::advance_counters() {
    if (halfmove_ < MAX_HALFMOVE_CLOCK) ++halfmove_;
    if (side_ == BLACK && fullmove_ < MAX_FULLMOVE_NUMBER) ++fullmove_;
}

bool Position::gives_check(Move m) const {
    const Colour us = side_;
    const Square ksq = king_square(~us);
    const Square from = m.from();
    const Square to = m.to();
    Bitboard occ = (occupied() & ~square_bb(from)) | square_bb(to);
    Bitboard movers_gone = square_bb(from);
    Square piece_sq = to;
    PieceType piece_type = m.is_promotion() ? m.promotion_type() : type_of(board_[from]);

    if (m.is_en_passant()) occ &= ~square_bb(Square(us == WHITE ? to - 8 : to + 8));
    if (m.is_castling()) {
        const RookJump rook = rook_jump(to);
        occ = (occ & ~square_bb(rook.from)) | square_bb(rook.to);
        movers_gone |= square_bb(rook.from);
        piece_sq = rook.to;
        piece_type = ROOK;
    }

    // A direct check by the moved piece.
    const Bitboard direct = piece_type == PAWN ? pawn_attacks(us, piece_sq) : piece_attacks(piece_type, piece_sq, occ);
    if (direct & square_bb(ksq)) return true;

    // A discovered check by one of the sliders that stayed where it stood.
    const Bitboard rooks = (pieces(us, ROOK) | pieces(us, QUEEN)) & ~movers_gone;
    const Bitboard bishops = (pieces(us, BISHOP) | pieces(us, QUEEN)) & ~movers_gone;
    return (rook_attacks(ksq, occ) & rooks) || (bishop_attacks(ksq, occ) & bishops);
}

bool Position::see_ge(Move m, int threshold) const {
    if (m.is_castling() || m.is_promotion() || m.is_en_passant()) return 0 >= threshold;

    const Square from = m.from();
    const Square to = m.to();
    int swap = SEE_VALUE[type_of(board_[to])] - threshold;
    if (swap < 0) return false;
    swap = SEE_VALUE[type_of(board_[from])] - swap;
    if (swap <= 0) return true;

    Bitboard occ = occupied() ^ square_bb(from) ^ square_bb(to);
    Colour stm = side_;
    Bitboard attackers = attackers_to(to, occ);
    const Bitboard diagonal = by_type_[BISHOP] | by_type_[QUEEN];
    const Bitboard straight = by_type_[ROOK] | by_type_[QUEEN];
    bool result = true;

    for (;;) {
        stm = ~stm;
        attackers &= occ;
        const Bitboard stm_attackers = attackers & by_colour_[stm];
        if (!stm_attackers) break;
        result = !result;

        // The least valuable attacker captures next; sliders behind it join in.
        PieceType type = PAWN;
        while (!(stm_attackers & by_type_[type])) type = PieceType(type + 1);
        if (type == KING) {
            // The king may take only when the other side has no attacker left.
            return (attackers & by_colour_[~stm]) ? !result : result;
        }
        swap = SEE_VALUE[type] - swap;
        if (swap < int(result)) break;
        occ ^= square_bb(lsb(stm_attackers & by_type_[type]));
        if (type == PAWN || type == BISHOP || type == QUEEN) attackers |= bishop_attacks(to, occ) & diagonal;
        if (type == ROOK || type == QUEEN) attackers |= rook_attacks(to, occ) & straight;
    }
    return result;
}

bool Position::is_legal(Move m) const {
    MoveList list;
    generate_legal(*this, list);
    return list.contains(m);
}

bool Position::is_insufficient_material() const {
    if (by_type_[PAWN] | by_type_[ROOK] | by_type_[QUEEN]) return false;
    const Bitboard minors = by_type_[KNIGHT] | by_type_[BISHOP];
    if (popcount(minors) <= 1) return true;
    if (by_type_[KNIGHT]) return false;
    return (by_type_[BISHOP] & DARK_SQUARES_BB) == 0 || (by_type_[BISHOP] & ~DARK_SQUARES_BB) == 0;
}

}  // namespace tornval::chess
