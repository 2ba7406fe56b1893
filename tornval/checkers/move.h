#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "checkers/square.h"

namespace tornval::checkers {

// The most jumps one move can make: every piece of the other side.
inline constexpr int MAX_HOPS = 12;

// One complete move: a plain step, or a whole capture sequence with the
// landing square of every jump.
struct Move {
    std::uint8_t from = 0;
    std::uint8_t hop_count = 0;  // 1 for a plain step or a single jump
    std::array<std::uint8_t, MAX_HOPS> landings{};
    Bitboard captured = 0;

    // The square the piece ends on.
    [[nodiscard]] int to() const { return landings[hop_count - 1]; }
    // Whether the move takes pieces.
    [[nodiscard]] bool is_capture() const { return captured != 0; }
    // Same piece, same end square, same pieces taken: the same position follows.
    [[nodiscard]] bool same_effect(const Move& other) const {
        return from == other.from && to() == other.to() && captured == other.captured;
    }
};

// A fixed-capacity list of moves, as move generation fills it.
class MoveList {
public:
    static constexpr std::size_t CAPACITY = 256;

    // Appends a move; beyond the capacity the move is dropped.
    void push(const Move& move) {
        if (size_ < CAPACITY) {
            moves_[size_++] = move;
        }
    }
    // Empties the list.
    void clear() { size_ = 0; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] Move& operator[](std::size_t index) { return moves_[index]; }
    [[nodiscard]] const Move& operator[](std::size_t index) const { return moves_[index]; }
    [[nodiscard]] Move* begin() { return moves_.data(); }
    [[nodiscard]] Move* end() { return moves_.data() + size_; }
    [[nodiscard]] const Move* begin() const { return moves_.data(); }
    [[nodiscard]] const Move* end() const { return moves_.data() + size_; }

private:
    std::array<Move, CAPACITY> moves_{};
    std::size_t size_ = 0;
};

}  // namespace tornval::checkers
