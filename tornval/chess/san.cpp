/*
 * Turns moves into SAN text and back, with the position's legal move list as the reference in both
 * directions. Reading strips the annotations, peels the text from both ends into constraints, and
 * accepts a move only when exactly one legal move meets them; coordinate notation is tried after
 * that. Writing scans the same list for rival pieces, then plays the move on a copy to choose the
 * check or mate sign. The form check needs no position and looks at the shape of the text alone.
 */
#include "chess/san.h"

#include "chess/movegen.h"

namespace tornval::chess {

namespace {

// The order must follow the PieceType values, since letters are turned into types, and types into
// letters, by index.
constexpr std::string_view PIECE_LETTERS = "PNBRQK";

PieceType piece_from_letter(char c) {
    const auto index = PIECE_LETTERS.find(c);
    return index == std::string_view::npos ? NO_PIECE_TYPE : PieceType(index);
}

// The move a SAN text (annotations removed) stands for, when exactly one matches.
std::optional<Move> match_san(const Position& pos, std::string_view text) {
    MoveList list;
    generate_legal(pos, list);
    if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") {
        const unsigned kind = text.size() == 3 ? Move::KING_CASTLE : Move::QUEEN_CASTLE;
        for (const Move m : list)
            if (m.kind() == kind) return m;
        return std::nullopt;
    }

    std::string_view rest = text;
    PieceType type = PAWN;
    // Only capitals name a piece, so the b of "bxc3" stays in the text as a file.
    if (const PieceType t = piece_from_letter(rest.front()); t != NO_PIECE_TYPE && t != PAWN) {
        type = t;
        rest.remove_prefix(1);
    }

    PieceType promotion = NO_PIECE_TYPE;
    if (type == PAWN && !rest.empty()) {
        if (const PieceType t = piece_from_letter(rest.back()); t >= KNIGHT && t <= QUEEN) {
            promotion = t;
            rest.remove_suffix(1);
            if (!rest.empty() && rest.back() == '=') rest.remove_suffix(1);
        }
    }

    // The target is read from the end because everything before it is optional: "Rad1" has become
    // "ad1", which gives d1 and leaves "a".
    if (rest.size() < 2) return std::nullopt;
    const Square to = parse_square(rest[rest.size() - 2], rest[rest.size() - 1]);
    if (to == NO_SQUARE) return std::nullopt;
    rest.remove_suffix(2);
    bool capture = false;
    if (!rest.empty() && (rest.back() == 'x' || rest.back() == ':')) {
        capture = true;
        rest.remove_suffix(1);
    }
    // What is left is the disambiguation: a file, a rank, or both.
    int from_file = -1;
    int from_rank = -1;
    if (rest.size() > 2) return std::nullopt;
    // File and rank may each appear once: the "h4" left of "Qh4xe1" sets file 7 and rank 3.
    for (const char c : rest) {
        if (c >= 'a' && c <= 'h' && from_file < 0)
            from_file = c - 'a';
        else if (c >= '1' && c <= '8' && from_rank < 0)
            from_rank = c - '1';
        else
            return std::nullopt;
    }

    std::optional<Move> found;
    for (const Move m : list) {
        if (m.to() != to || type_of(pos.piece_on(m.from())) != type || m.is_castling()) continue;
        if (from_file >= 0 && file_of(m.from()) != from_file) continue;
        if (from_rank >= 0 && rank_of(m.from()) != from_rank) continue;
        // An x demands a capture, but a capture written without one still matches.
        if (capture && !m.is_capture()) continue;
        // A promotion without a letter means a queen; otherwise "e8" would match several moves and
        // be refused as ambiguous.
        if (m.is_promotion() && m.promotion_type() != (promotion == NO_PIECE_TYPE ? QUEEN : promotion)) continue;
        if (!m.is_promotion() && promotion != NO_PIECE_TYPE) continue;
        if (found) return std::nullopt;
        found = m;
    }
    return found;
}

}  // namespace

std::string to_san(const Position& pos, Move m) {
    std::string san;
    const Square from = m.from();
    const Square to = m.to();
    const PieceType type = type_of(pos.piece_on(from));

    if (m.is_castling()) {
        san = m.kind() == Move::KING_CASTLE ? "O-O" : "O-O-O";
    } else if (type == PAWN) {
        if (m.is_capture()) {
            san += char('a' + file_of(from));
            san += 'x';
        }
        san += square_name(to);
        if (m.is_promotion()) {
            san += '=';
            san += PIECE_LETTERS[m.promotion_type()];
        }
    } else {
        san += PIECE_LETTERS[type];
        // Other pieces of the same kind that could also go to the square.
        MoveList list;
        // Only legal moves count as rivals, so a pinned piece that cannot reach the square adds no
        // disambiguation.
        generate_legal(pos, list);
        bool ambiguous = false;
        bool same_file = false;
        bool same_rank = false;
        for (const Move other : list) {
            if (other.to() != to || other.from() == from || type_of(pos.piece_on(other.from())) != type) continue;
            ambiguous = true;
            same_file |= file_of(other.from()) == file_of(from);
            same_rank |= rank_of(other.from()) == rank_of(from);
        }
        // The file is preferred, then the rank, then both. Rooks on a1 and h1 give "Rad1"; rooks
        // on d1 and d8 give "R1d4" for the lower one.
        if (ambiguous) {
            if (!same_file)
                san += char('a' + file_of(from));
            else if (!same_rank)
                san += char('1' + rank_of(from));
            else
                san += square_name(from);
        }
        if (m.is_capture()) san += 'x';
        san += square_name(to);
    }

    Position after = pos;
    after.make_move(m);
    // After the move the opponent is to move, so in_check is about their king. Stalemate gets no
    // sign.
    if (after.in_check()) san += count_legal(after) == 0 ? '#' : '+';
    return san;
}

bool has_san_form(std::string_view text) {
    while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") return true;
    const auto is_file = [](char c) { return c >= 'a' && c <= 'h'; };
    const auto is_rank = [](char c) { return c >= '1' && c <= '8'; };
    // A leading piece letter rules out a promotion suffix, which only pawn moves may carry.
    if (!text.empty() && std::string_view("KQRBN").find(text.front()) != std::string_view::npos) {
        text.remove_prefix(1);
    } else if (text.size() >= 3 && std::string_view("QRBNqrbn").find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
        if (text.back() == '=') text.remove_suffix(1);
    }
    if (text.size() < 2 || !is_file(text[text.size() - 2]) || !is_rank(text.back())) return false;
    text.remove_suffix(2);
    if (!text.empty() && (text.back() == 'x' || text.back() == ':')) text.remove_suffix(1);
    // Working backwards, the rank goes before the file; anything still left makes the form wrong.
    if (!text.empty() && is_rank(text.back())) text.remove_suffix(1);
    if (!text.empty() && is_file(text.back())) text.remove_suffix(1);
    return text.empty();
}

std::optional<Move> parse_san(const Position& pos, std::string_view text) {
    while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    // match_san reads the first character, so empty text must stop here.
    if (text.empty()) return std::nullopt;
    if (const auto move = match_san(pos, text)) return move;
    // "g1f3" gets here because match_san takes it for a pawn move from g1 and finds none.
    return parse_uci_move(pos, text);
}

}  // namespace tornval::chess
