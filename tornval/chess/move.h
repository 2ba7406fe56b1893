#pragma once

#include <cstdint>
#include <string>

#include "chess/bitboard.h"

namespace tornval::chess {

// A move in 16 bits: from square (bits 0-5), to square (6-11) and a kind
// (12-15). Castling is stored as the king's move (e1g1). The all-zero value
// is the null move, which no legal move equals (a1a1 is never a move).
class Move {
public:
    enum Kind : std::uint16_t {
        QUIET = 0,
        DOUBLE_PUSH = 1,
        KING_CASTLE = 2,
        QUEEN_CASTLE = 3,
        CAPTURE = 4,
        EN_PASSANT = 5,
        PROMOTION = 8,  // bits 0-1 of the kind give the piece, knight to queen
        PROMOTION_CAPTURE = 12
    };

    constexpr Move() = default;
    constexpr Move(Square from, Square to, unsigned kind = QUIET)
        : data_(std::uint16_t(from | (to << 6) | (kind << 12))) {}

    // A promotion to type (KNIGHT .. QUEEN), capturing or not.
    static constexpr Move promotion(Square from, Square to, PieceType type, bool capture) {
        return Move(from, to, (capture ? PROMOTION_CAPTURE : PROMOTION) | unsigned(type - KNIGHT));
    }
    // Rebuilds a move from raw() (for example out of a hash table entry).
    static constexpr Move from_raw(std::uint16_t raw) {
        Move m;
        m.data_ = raw;
        return m;
    }

    [[nodiscard]] constexpr Square from() const { return Square(data_ & 63); }
    [[nodiscard]] constexpr Square to() const { return Square((data_ >> 6) & 63); }
    [[nodiscard]] constexpr unsigned kind() const { return data_ >> 12; }
    // The 16-bit encoding.
    [[nodiscard]] constexpr std::uint16_t raw() const { return data_; }

    [[nodiscard]] constexpr bool is_null() const { return data_ == 0; }
    // True for captures, en passant included.
    [[nodiscard]] constexpr bool is_capture() const { return (kind() & CAPTURE) != 0; }
    [[nodiscard]] constexpr bool is_promotion() const { return (kind() & PROMOTION) != 0; }
    [[nodiscard]] constexpr bool is_castling() const { return kind() == KING_CASTLE || kind() == QUEEN_CASTLE; }
    [[nodiscard]] constexpr bool is_en_passant() const { return kind() == EN_PASSANT; }
    // The piece a pawn becomes, NO_PIECE_TYPE when the move is no promotion.
    [[nodiscard]] constexpr PieceType promotion_type() const {
        return is_promotion() ? PieceType(KNIGHT + (kind() & 3)) : NO_PIECE_TYPE;
    }

    // Coordinate form: e2e4, e7e8q, e1g1 for castling, "0000" for the null move.
    [[nodiscard]] std::string to_uci() const {
        if (is_null()) return "0000";
        std::string text = square_name(from()) + square_name(to());
        if (is_promotion()) text += "nbrq"[promotion_type() - KNIGHT];
        return text;
    }

    constexpr bool operator==(const Move&) const = default;

private:
    std::uint16_t data_ = 0;
};

inline constexpr Move NULL_MOVE{};

}  // namespace tornval::chess
