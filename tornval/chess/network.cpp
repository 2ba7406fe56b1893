#include "chess/network.h"

#include <algorithm>
#include <cstring>

#include "common/cpu_clones.h"

namespace tornval::chess {

namespace {

using Row = std::array<std::int16_t, NETWORK_HIDDEN>;

constexpr std::size_t HEADER_BYTES = 16;
constexpr std::size_t NETWORK_BYTES =
    HEADER_BYTES + 2 * (std::size_t(NETWORK_INPUTS) * NETWORK_HIDDEN + NETWORK_HIDDEN) +
    2 * std::size_t(OUTPUT_BUCKETS) * 2 * NETWORK_HIDDEN + 4 * std::size_t(OUTPUT_BUCKETS);

// Reads little-endian numbers from a span of bytes that is known to be long enough.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t(bytes_[at_++]) << (8 * i);
        return value;
    }
    std::int16_t i16() {
        const auto low = std::uint16_t(bytes_[at_++]);
        const auto high = std::uint16_t(bytes_[at_++]);
        return std::int16_t(std::uint16_t(low | (high << 8)));
    }

private:
    std::span<const std::byte> bytes_;
    std::size_t at_ = 0;
};

void put_u32(std::vector<std::byte>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::byte((value >> (8 * i)) & 0xFF));
}

void put_i16(std::vector<std::byte>& out, std::int16_t value) {
    const auto bits = std::uint16_t(value);
    out.push_back(std::byte(bits & 0xFF));
    out.push_back(std::byte(bits >> 8));
}

// The largest sum of hidden weights that 16 bits hold: 32 men of the
// largest weight, and the bias.
constexpr int HIDDEN_WEIGHT_BOUND = int(WEIGHT_LIMIT * QA) + 1;
constexpr int OUTPUT_WEIGHT_BOUND = int(WEIGHT_LIMIT * QB) + 1;

// out = parent + the rows added - the rows taken away, for one side.
TORNVAL_VECTOR_CLONES void add_sub(Row& out, const Row& parent, const Row& add, const Row& sub) {
    for (int i = 0; i < NETWORK_HIDDEN; ++i) out[i] = std::int16_t(parent[i] + add[i] - sub[i]);
}

TORNVAL_VECTOR_CLONES void add_sub_sub(Row& out, const Row& parent, const Row& add, const Row& sub1, const Row& sub2) {
    for (int i = 0; i < NETWORK_HIDDEN; ++i) out[i] = std::int16_t(parent[i] + add[i] - sub1[i] - sub2[i]);
}

TORNVAL_VECTOR_CLONES void add_add_sub_sub(Row& out, const Row& parent, const Row& add1, const Row& add2,
                                           const Row& sub1, const Row& sub2) {
    for (int i = 0; i < NETWORK_HIDDEN; ++i) {
        out[i] = std::int16_t(parent[i] + add1[i] + add2[i] - sub1[i] - sub2[i]);
    }
}

TORNVAL_VECTOR_CLONES void add_row(Row& out, const Row& add) {
    for (int i = 0; i < NETWORK_HIDDEN; ++i) out[i] = std::int16_t(out[i] + add[i]);
}

// The sum over units of clip(unit)^2 * weight, in QA * QA * QB: the product
// clip(unit) * weight fits 16 bits, and each of the NETWORK_HIDDEN terms
// times clip(unit) once more stays inside 32 bits.
TORNVAL_VECTOR_CLONES std::int32_t squared_clipped_dot(const Row& units, const std::int16_t* weights) {
    std::int32_t sum = 0;
    for (int i = 0; i < NETWORK_HIDDEN; ++i) {
        const auto clipped = std::int16_t(std::clamp<int>(units[i], 0, QA));
        const auto product = std::int16_t(clipped * weights[i]);
        sum += std::int32_t(product) * std::int32_t(clipped);
    }
    return sum;
}

}  // namespace

std::unique_ptr<NetworkWeights> read_network(std::span<const std::byte> bytes, std::string& error) {
    if (bytes.size() != NETWORK_BYTES) {
        error = "a network of this layout has " + std::to_string(NETWORK_BYTES) + " bytes, not " +
                std::to_string(bytes.size());
        return nullptr;
    }
    if (std::memcmp(bytes.data(), NETWORK_MAGIC.data(), NETWORK_MAGIC.size()) != 0) {
        error = "not a network file";
        return nullptr;
    }
    ByteReader reader(bytes.subspan(NETWORK_MAGIC.size()));
    const std::uint32_t version = reader.u32();
    const std::uint32_t hidden = reader.u32();
    const std::uint32_t buckets = reader.u32();
    if (version != NETWORK_VERSION || hidden != std::uint32_t(NETWORK_HIDDEN) ||
        buckets != std::uint32_t(OUTPUT_BUCKETS)) {
        error = "network version " + std::to_string(version) + " with " + std::to_string(hidden) + " units and " +
                std::to_string(buckets) + " buckets; this engine reads version " + std::to_string(NETWORK_VERSION) +
                " with " + std::to_string(NETWORK_HIDDEN) + " and " + std::to_string(OUTPUT_BUCKETS);
        return nullptr;
    }
    auto weights = std::make_unique<NetworkWeights>();
    bool in_range = true;
    const auto read_bounded = [&](std::int16_t& target, int bound) {
        target = reader.i16();
        in_range = in_range && std::abs(int(target)) <= bound;
    };
    for (Row& row : weights->hidden_weights) {
        for (std::int16_t& value : row) read_bounded(value, HIDDEN_WEIGHT_BOUND);
    }
    for (std::int16_t& value : weights->hidden_biases) read_bounded(value, HIDDEN_WEIGHT_BOUND);
    for (auto& bucket : weights->output_weights) {
        for (std::int16_t& value : bucket) read_bounded(value, OUTPUT_WEIGHT_BOUND);
    }
    for (std::int32_t& value : weights->output_biases) value = std::int32_t(reader.u32());
    if (!in_range) {
        error = "a network weight lies outside the range the engine computes with";
        return nullptr;
    }
    return weights;
}

std::vector<std::byte> write_network(const NetworkWeights& weights) {
    std::vector<std::byte> out;
    out.reserve(NETWORK_BYTES);
    for (const char c : NETWORK_MAGIC) out.push_back(std::byte(c));
    put_u32(out, NETWORK_VERSION);
    put_u32(out, std::uint32_t(NETWORK_HIDDEN));
    put_u32(out, std::uint32_t(OUTPUT_BUCKETS));
    for (const Row& row : weights.hidden_weights) {
        for (const std::int16_t value : row) put_i16(out, value);
    }
    for (const std::int16_t value : weights.hidden_biases) put_i16(out, value);
    for (const auto& bucket : weights.output_weights) {
        for (const std::int16_t value : bucket) put_i16(out, value);
    }
    for (const std::int32_t value : weights.output_biases) put_u32(out, std::uint32_t(value));
    return out;
}

namespace {

void refresh_side(const NetworkWeights& weights, const Position& pos, Colour side, Accumulator& out) {
    const bool mirrored = mirrored_view(pos.king_square(side));
    Row& units = out.units[side];
    units = weights.hidden_biases;
    for (Bitboard men = pos.occupied(); men != 0; men &= men - 1) {
        const Square square = lsb(men);
        add_row(units,
                weights.hidden_weights[std::size_t(feature_index(side, mirrored, pos.piece_on(square), square))]);
    }
    out.mirrored[side] = mirrored;
}

}  // namespace

void refresh_accumulator(const NetworkWeights& weights, const Position& pos, Accumulator& out) {
    for (const Colour side : {WHITE, BLACK}) refresh_side(weights, pos, side, out);
}

void complete_accumulator(const NetworkWeights& weights, const Position& after, Accumulator& accumulator) {
    for (const Colour side : {WHITE, BLACK}) {
        if (mirrored_view(after.king_square(side)) != accumulator.mirrored[side]) {
            refresh_side(weights, after, side, accumulator);
        }
    }
}

void update_accumulator(const NetworkWeights& weights, const Accumulator& parent, const Position& before, Move m,
                        Accumulator& out) {
    const Colour us = before.side_to_move();
    const Square from = m.from();
    const Square to = m.to();
    const Piece moved = before.piece_on(from);
    for (const Colour side : {WHITE, BLACK}) {
        const bool mirrored = parent.mirrored[side];
        out.mirrored[side] = mirrored;
        if (type_of(moved) == KING && colour_of(moved) == side && mirrored_view(to) != mirrored) {
            // The king crossed: every input of this side moves, and
            // complete_accumulator computes them afresh.
            continue;
        }
        const auto row = [&](Piece piece, Square square) -> const Row& {
            return weights.hidden_weights[std::size_t(feature_index(side, mirrored, piece, square))];
        };
        const Row& before_units = parent.units[side];
        Row& units = out.units[side];
        if (m.is_castling()) {
            const bool king_side = file_of(to) == 6;
            const Square rook_from = make_square(king_side ? 7 : 0, rank_of(to));
            const Square rook_to = make_square(king_side ? 5 : 3, rank_of(to));
            const Piece rook = make_piece(us, ROOK);
            add_add_sub_sub(units, before_units, row(moved, to), row(rook, rook_to), row(moved, from),
                            row(rook, rook_from));
            continue;
        }
        const Piece arriving = m.is_promotion() ? make_piece(us, m.promotion_type()) : moved;
        if (m.is_capture()) {
            const Square captured_square = m.is_en_passant() ? Square(us == WHITE ? to - 8 : to + 8) : to;
            add_sub_sub(units, before_units, row(arriving, to), row(moved, from),
                        row(before.piece_on(captured_square), captured_square));
        } else {
            add_sub(units, before_units, row(arriving, to), row(moved, from));
        }
    }
}

int network_score(const NetworkWeights& weights, const Accumulator& accumulator, Colour side_to_move,
                  int pieces_on_board) {
    const auto bucket = std::size_t(output_bucket(pieces_on_board));
    const std::int16_t* output = weights.output_weights[bucket].data();
    const std::int64_t squared = std::int64_t(squared_clipped_dot(accumulator.units[side_to_move], output)) +
                                 squared_clipped_dot(accumulator.units[~side_to_move], output + NETWORK_HIDDEN);
    const std::int64_t sum = squared / QA + weights.output_biases[bucket];
    return int(sum * EVALUATION_SCALE / (QA * QB));
}

int network_evaluate(const NetworkWeights& weights, const Position& pos) {
    Accumulator accumulator;
    refresh_accumulator(weights, pos, accumulator);
    return network_score(weights, accumulator, pos.side_to_move(), popcount(pos.occupied()));
}

}  // namespace tornval::chess
