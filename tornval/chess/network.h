#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chess/bitboard.h"
#include "chess/move.h"
#include "chess/position.h"

namespace tornval::chess {

// The chess evaluation by a small neural network. Each side sees the board
// from its own side: 768 inputs, one for each piece (own or the opponent's,
// by type) on each square (turned over for black, and mirrored left to
// right while its king stands on files e to h). One hidden layer of
// NETWORK_HIDDEN units per side, the same weights for both, is kept up to
// date move by move (the accumulator); the side to move's units and the
// other side's, squared after clipping to [0, 1], are weighed by one of
// OUTPUT_BUCKETS output layers, chosen by the number of pieces on the board.
// The output times EVALUATION_SCALE is the score in centipawns for the side
// to move, on the same scale as the hand-written evaluation: the win
// expectancy of a score e is 1 / (1 + 10^(-e / 400)).
inline constexpr int NETWORK_INPUTS = 768;
inline constexpr int NETWORK_HIDDEN = 256;
inline constexpr int OUTPUT_BUCKETS = 8;
inline constexpr int EVALUATION_SCALE = 400;
// Weights are kept as integers: the hidden layer's times QA, the output
// layer's times QB, the output bias times QA * QB.
inline constexpr int QA = 255;
inline constexpr int QB = 64;
// The largest weight a trained float may have, so that the integer sums
// stay inside 16 bits (32 inputs of 1.98 * QA) and an output weight times a
// clipped unit does too (QA * 1.98 * QB).
inline constexpr float WEIGHT_LIMIT = 1.98f;

// Whether a side whose king stands on own_king sees the board mirrored
// left to right: with its king on the king's side (files e to h), so that
// the inputs always see that king on files a to d.
[[nodiscard]] constexpr bool mirrored_view(Square own_king) { return file_of(own_king) >= 4; }

// The input of piece on square as side sees it, mirrored or not.
[[nodiscard]] constexpr int feature_index(Colour side, bool mirrored, Piece piece, Square square) {
    const int relative_piece = (colour_of(piece) == side ? 0 : 6) + type_of(piece);
    const int relative_square = (side == WHITE ? int(square) : int(square) ^ 56) ^ (mirrored ? 7 : 0);
    return relative_piece * 64 + relative_square;
}

// The output layer used with pieces_on_board men (kings included) on the board.
[[nodiscard]] constexpr int output_bucket(int pieces_on_board) {
    return std::min(OUTPUT_BUCKETS - 1, std::max(0, (pieces_on_board - 2) / 4));
}

// The trained weights, as the engine computes with them.
struct NetworkWeights {
    alignas(64) std::array<std::array<std::int16_t, NETWORK_HIDDEN>, NETWORK_INPUTS> hidden_weights{};
    alignas(64) std::array<std::int16_t, NETWORK_HIDDEN> hidden_biases{};
    // Per bucket: the side to move's units, then the other side's.
    alignas(64) std::array<std::array<std::int16_t, 2 * NETWORK_HIDDEN>, OUTPUT_BUCKETS> output_weights{};
    std::array<std::int32_t, OUTPUT_BUCKETS> output_biases{};
};

// The network file: "TVNN", a version, the hidden size and the bucket
// count as 32-bit numbers, then the hidden weights input by input, the
// hidden biases, the output weights bucket by bucket and the output
// biases, every number little-endian.
inline constexpr std::array<char, 4> NETWORK_MAGIC = {'T', 'V', 'N', 'N'};
inline constexpr std::uint32_t NETWORK_VERSION = 2;

// The weights a network file holds; nullptr and a reason in error when the
// bytes are not a network of this layout.
[[nodiscard]] std::unique_ptr<NetworkWeights> read_network(std::span<const std::byte> bytes, std::string& error);
// The bytes of the network file of weights.
[[nodiscard]] std::vector<std::byte> write_network(const NetworkWeights& weights);

// The network built into the engine; nullptr when the build holds none
// that reads (the hand-written evaluation is used then).
[[nodiscard]] const NetworkWeights* built_in_network();

// The hidden layer of both sides for one position, and whether each side
// sees the board mirrored.
struct Accumulator {
    // Aligned to the widest vector the evaluation uses (AVX2's 32 bytes), no
    // more: accumulators also live on the stack.
    alignas(32) std::array<std::array<std::int16_t, NETWORK_HIDDEN>, 2> units{};
    std::array<bool, 2> mirrored{};
};

// The accumulator of pos, computed from nothing.
void refresh_accumulator(const NetworkWeights& weights, const Position& pos, Accumulator& out);
// The accumulator after the legal move m is played in before, whose
// accumulator is parent; then, once the move is made, complete_accumulator
// with the position after it.
void update_accumulator(const NetworkWeights& weights, const Accumulator& parent, const Position& before, Move m,
                        Accumulator& out);
// Computes afresh the units of a side whose king crossed between the halves
// of the board, which update_accumulator leaves as they were.
void complete_accumulator(const NetworkWeights& weights, const Position& after, Accumulator& accumulator);
// The score in centipawns for side_to_move of a position with this accumulator
// and pieces_on_board men on the board.
[[nodiscard]] int network_score(const NetworkWeights& weights, const Accumulator& accumulator, Colour side_to_move,
                                int pieces_on_board);
// The network's score of pos for its side to move, computed from nothing.
[[nodiscard]] int network_evaluate(const NetworkWeights& weights, const Position& pos);

}  // namespace tornval::chess
