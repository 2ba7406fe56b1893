#pragma once

#include <cstdint>
#include <string>

// The basic vocabulary of the chess rules: squares, colours, pieces and
// 64-bit sets of squares (bit n stands for square n, a1 = 0 ... h8 = 63).
namespace tornval::chess {

using Bitboard = std::uint64_t;

// clang-format off
enum Square : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NO_SQUARE
};
// clang-format on

enum Colour : int { WHITE, BLACK };

enum PieceType : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_PIECE_TYPE };

// A coloured piece: colour * 6 + type, so white pieces come first.
// clang-format off
enum Piece : std::uint8_t {
    W_PAWN, W_KNIGHT, W_BISHOP, W_ROOK, W_QUEEN, W_KING,
    B_PAWN, B_KNIGHT, B_BISHOP, B_ROOK, B_QUEEN, B_KING,
    NO_PIECE
};
// clang-format on

// Castling rights as bits; all four together are ANY_CASTLING.
enum CastlingRight : int {
    NO_CASTLING = 0,
    WHITE_OO = 1,
    WHITE_OOO = 2,
    BLACK_OO = 4,
    BLACK_OOO = 8,
    ANY_CASTLING = 15
};

inline constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H_BB = FILE_A_BB << 7;
inline constexpr Bitboard RANK_1_BB = 0xFFULL;
inline constexpr Bitboard RANK_2_BB = RANK_1_BB << 8;
inline constexpr Bitboard RANK_3_BB = RANK_1_BB << 16;
inline constexpr Bitboard RANK_4_BB = RANK_1_BB << 24;
inline constexpr Bitboard RANK_5_BB = RANK_1_BB << 32;
inline constexpr Bitboard RANK_6_BB = RANK_1_BB << 40;
inline constexpr Bitboard RANK_7_BB = RANK_1_BB << 48;
inline constexpr Bitboard RANK_8_BB = RANK_1_BB << 56;
inline constexpr Bitboard DARK_SQUARES_BB = 0xAA55AA55AA55AA55ULL;

constexpr Colour operator~(Colour c) { return Colour(c ^ 1); }

constexpr Square make_square(int file, int rank) { return Square(rank * 8 + file); }
constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }
// The rank as seen from colour c's side of the board (0 = its back rank).
constexpr int relative_rank(Colour c, Square s) { return c == WHITE ? rank_of(s) : 7 - rank_of(s); }
constexpr bool is_ok(Square s) { return s >= A1 && s <= H8; }

constexpr Piece make_piece(Colour c, PieceType t) { return Piece(c * 6 + t); }
constexpr PieceType type_of(Piece p) { return p == NO_PIECE ? NO_PIECE_TYPE : PieceType(p % 6); }
constexpr Colour colour_of(Piece p) { return Colour(p / 6); }

constexpr Bitboard square_bb(Square s) { return Bitboard{1} << s; }
constexpr Bitboard file_bb(int file) { return FILE_A_BB << file; }
constexpr Bitboard rank_bb(int rank) { return RANK_1_BB << (8 * rank); }
// A rank counted from colour c's side, 0 its first.
constexpr Bitboard relative_rank_bb(Colour c, int rank) { return rank_bb(c == WHITE ? rank : 7 - rank); }

[[nodiscard]] inline int popcount(Bitboard b) { return __builtin_popcountll(b); }
// The lowest square of a non-empty set.
[[nodiscard]] inline Square lsb(Bitboard b) { return Square(__builtin_ctzll(b)); }
// Removes the lowest square of a non-empty set and returns it.
inline Square pop_lsb(Bitboard& b) {
    const Square s = lsb(b);
    b &= b - 1;
    return s;
}
// True when the set holds two squares or more.
[[nodiscard]] constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }

constexpr Bitboard shift_north(Bitboard b) { return b << 8; }
constexpr Bitboard shift_south(Bitboard b) { return b >> 8; }
constexpr Bitboard shift_east(Bitboard b) { return (b & ~FILE_H_BB) << 1; }
constexpr Bitboard shift_west(Bitboard b) { return (b & ~FILE_A_BB) >> 1; }
// One step forward for colour c's pawns.
template <Colour C>
constexpr Bitboard pawn_push(Bitboard b) {
    return C == WHITE ? b << 8 : b >> 8;
}

// The square's name in lower case ("e4"), "-" for NO_SQUARE.
inline std::string square_name(Square s) {
    if (!is_ok(s)) return "-";
    return {char('a' + file_of(s)), char('1' + rank_of(s))};
}

// The square named by two characters such as "e4", or NO_SQUARE.
inline Square parse_square(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NO_SQUARE;
    return make_square(file - 'a', rank - '1');
}

}  // namespace tornval::chess
