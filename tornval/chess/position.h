#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/attacks.h"
#include "chess/bitboard.h"
#include "chess/move.h"

namespace tornval::chess {

inline constexpr std::string_view START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The largest move counters a FEN may give. Moves played from there keep the
// counters at these values, so every FEN the engine writes reads back: the
// clock only says the fifty moves are long past, the number is only shown.
inline constexpr int MAX_HALFMOVE_CLOCK = 10000;
inline constexpr int MAX_FULLMOVE_NUMBER = 100000;

// Material values used by the static exchange evaluation, in centipawns.
inline constexpr std::array<int, 7> SEE_VALUE = {100, 320, 330, 500, 900, 20000, 0};

// A chess position with everything needed to continue the game from it:
// pieces, side to move, castling rights, en passant square and the two move
// counters, plus a Zobrist key and an undo stack for make_move/unmake_move.
//
// The en passant square is kept only when a pawn of the side to move stands
// next to the pawn that just advanced two squares, so that equal keys mean
// equal sets of possible moves (what repetition needs).
class Position {
public:
    // The standard starting position.
    Position();

    // The position of a full FEN; nullopt and a reason in error when the text
    // is malformed or the position could not arise in a game of chess (king
    // counts, pawns on a back rank, side not to move in check, ...).
    [[nodiscard]] static std::optional<Position> from_fen(std::string_view fen, std::string& error);
    // The full FEN: placement, side, castling, en passant, halfmove, fullmove.
    [[nodiscard]] std::string fen() const;
    // Only the piece placement field of the FEN.
    [[nodiscard]] std::string placement() const;

    [[nodiscard]] Colour side_to_move() const { return side_; }
    [[nodiscard]] Piece piece_on(Square s) const { return board_[s]; }
    [[nodiscard]] Bitboard pieces(Colour c, PieceType t) const { return by_colour_[c] & by_type_[t]; }
    [[nodiscard]] Bitboard pieces(PieceType t) const { return by_type_[t]; }
    [[nodiscard]] Bitboard pieces(Colour c) const { return by_colour_[c]; }
    [[nodiscard]] Bitboard occupied() const { return by_colour_[WHITE] | by_colour_[BLACK]; }
    [[nodiscard]] Square king_square(Colour c) const { return lsb(pieces(c, KING)); }
    // The CastlingRight bits still available.
    [[nodiscard]] int castling_rights() const { return castling_; }
    // The square a pawn may capture en passant on, NO_SQUARE when none.
    [[nodiscard]] Square en_passant_square() const { return ep_square_; }
    // Half moves since the last capture or pawn move.
    [[nodiscard]] int halfmove_clock() const { return halfmove_; }
    [[nodiscard]] int fullmove_number() const { return fullmove_; }
    // Zobrist key over pieces, side to move, castling rights and en passant file.
    [[nodiscard]] std::uint64_t key() const { return key_; }
    // The key after m as far as the moving and captured pieces and the side
    // to move change it (not castling rights, en passant or promotion):
    // right for most moves, good for fetching a table entry ahead of time.
    [[nodiscard]] std::uint64_t key_after(Move m) const;

    [[nodiscard]] bool in_check() const { return checkers_ != 0; }
    // The enemy pieces giving check to the side to move.
    [[nodiscard]] Bitboard checkers() const { return checkers_; }
    // Pieces of both colours attacking s when the board holds occupancy occ.
    [[nodiscard]] Bitboard attackers_to(Square s, Bitboard occ) const;
    // True when a piece of colour by attacks s.
    [[nodiscard]] bool is_attacked(Square s, Colour by) const;
    // Pieces of either colour that alone stand between colour c's king and an enemy slider.
    [[nodiscard]] Bitboard king_blockers(Colour c) const;
    // True when the side to move has a piece other than pawns and king (null-move safety).
    [[nodiscard]] bool has_non_pawn_material(Colour c) const;

    // Plays a legal move of the side to move; remembers what unmake_move needs.
    void make_move(Move m);
    // Takes back m, which must be the last move made.
    void unmake_move(Move m);
    // Passes the turn (for null-move pruning); never call it while in check.
    void make_null_move();
    // Takes back the last make_null_move.
    void unmake_null_move();

    // True when the legal move m gives check.
    [[nodiscard]] bool gives_check(Move m) const;
    // Static exchange evaluation: true when the exchanges started by m on its
    // target square win at least threshold centipawns for the side to move.
    [[nodiscard]] bool see_ge(Move m, int threshold) const;
    // True when m is one of the legal moves here (any 16-bit value is safe;
    // generates the legal moves, so not for hot loops).
    [[nodiscard]] bool is_legal(Move m) const;
    // True when neither side can ever mate: K v K, K and one minor v K, and
    // any number of bishops all on squares of one colour.
    [[nodiscard]] bool is_insufficient_material() const;

private:
    struct EmptyBoard {};
    explicit Position(EmptyBoard) {}

    struct Undo {
        std::uint64_t key;
        Bitboard checkers;
        int castling;
        Square ep_square;
        int halfmove;
        int fullmove;
        Piece captured;
    };

    void clear();
    void put_piece(Piece p, Square s);
    void remove_piece(Square s);
    void move_piece(Square from, Square to);
    void set_en_passant_if_capturable(Square ep);
    // One more half move, and a new move number after Black's; both stop at their largest.
    void advance_counters();
    [[nodiscard]] std::uint64_t compute_key() const;
    [[nodiscard]] Bitboard compute_checkers() const;
    [[nodiscard]] bool validate(std::string& error) const;

    std::array<Piece, 64> board_{};
    std::array<Bitboard, 6> by_type_{};
    std::array<Bitboard, 2> by_colour_{};
    Colour side_ = WHITE;
    int castling_ = NO_CASTLING;
    Square ep_square_ = NO_SQUARE;
    int halfmove_ = 0;
    int fullmove_ = 1;
    std::uint64_t key_ = 0;
    Bitboard checkers_ = 0;
    std::vector<Undo> history_;
};

}  // namespace tornval::chess
