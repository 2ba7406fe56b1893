#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "chess/move.h"
#include "chess/position.h"

namespace tornval::chess {

// No chess position has more than 218 legal moves.
inline constexpr int MAX_MOVES = 256;

// A fixed-capacity list of moves, filled by the generators below.
class MoveList {
public:
    // The entries are left uninitialised (they sit in a union for that): a
    // search makes several lists at every node and reads only the first
    // size() entries.
    MoveList() {}

    void push(Move m) { moves_[size_++] = m; }
    void clear() { size_ = 0; }
    [[nodiscard]] int size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    Move& operator[](int i) { return moves_[std::size_t(i)]; }
    const Move& operator[](int i) const { return moves_[std::size_t(i)]; }
    Move* begin() { return moves_.data(); }
    Move* end() { return moves_.data() + size_; }
    [[nodiscard]] const Move* begin() const { return moves_.data(); }
    [[nodiscard]] const Move* end() const { return moves_.data() + size_; }
    // True when m is in the list.
    [[nodiscard]] bool contains(Move m) const;

private:
    union {
        std::array<Move, MAX_MOVES> moves_;
    };
    int size_ = 0;
};

// Appends every legal move of the side to move.
void generate_legal(const Position& pos, MoveList& list);
// Appends the legal captures (en passant included) and the legal queen
// promotions; together with generate_quiets exactly the legal moves.
void generate_captures(const Position& pos, MoveList& list);
// Appends the legal moves that generate_captures leaves out.
void generate_quiets(const Position& pos, MoveList& list);
// The number of legal moves, counted without listing them.
[[nodiscard]] int count_legal(const Position& pos);

// The legal move written in coordinate form (e2e4, e7e8n, e1g1 for castling);
// four characters that promote make a queen. nullopt when no legal move matches.
[[nodiscard]] std::optional<Move> parse_uci_move(const Position& pos, std::string_view text);

}  // namespace tornval::chess
