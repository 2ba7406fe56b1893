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

// A fixed-capacity list of moves, as move generation fills it. Its slots
// are left uninitialised until a move is stored: lists are made at every
// node of a search, and clearing a few kilobytes each time would cost more
// than generating the moves.
class MoveList {
public:
    static constexpr std::size_t CAPACITY = 256;

    MoveList() {}
    MoveList(const MoveList& other) { copy_from(other); }
    MoveList& operator=(const MoveList& other) {
        if (this != &other) {
            copy_from(other);
        }
        return *this;
    }

    // Appends a move; beyond the capacity the move is dropped.
    void push(const Move& move) {
        if (size_ < CAPACITY) {
            slots_.moves[size_++] = move;
        }
    }
    // Empties the list.
    void clear() { size_ = 0; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] Move& operator[](std::size_t index) { return slots_.moves[index]; }
    [[nodiscard]] const Move& operator[](std::size_t index) const { return slots_.moves[index]; }
    [[nodiscard]] Move* begin() { return slots_.moves; }
    [[nodiscard]] Move* end() { return slots_.moves + size_; }
    [[nodiscard]] const Move* begin() const { return slots_.moves; }
    [[nodiscard]] const Move* end() const { return slots_.moves + size_; }

private:
    void copy_from(const MoveList& other) {
        size_ = 0;
        for (const Move& move : other) {
            push(move);
        }
    }

    // A union whose constructor initialises nothing; storing a move into a
    // slot begins that slot's life.
    union Slots {
        Slots() {}
        Move moves[CAPACITY];
    };
    Slots slots_;
    std::size_t size_ = 0;
};

}  // namespace tornval::checkers
