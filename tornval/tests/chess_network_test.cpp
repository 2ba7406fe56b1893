/*
 * Tests the evaluation network from its accumulator to its file format, mostly with random
 * weights, so that the results do not hang on training. Accumulators carried through random games
 * are compared with ones computed from the board, and scores are compared between colour-swapped
 * positions and between piece counts. Weights go out to bytes and back, and damaged bytes must be
 * refused. The last test uses the built-in network, whose scores have to make sense as chess.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/network.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// A network of random weights as large as a trained one may have.
std::unique_ptr<NetworkWeights> random_network(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // Hidden values stay within a quarter of the limit while output weights use it in full; both
    // are drawn as int and must fit the 16 bits they are stored in.
    const int hidden_bound = int(WEIGHT_LIMIT * QA / 4);
    const int output_bound = int(WEIGHT_LIMIT * QB);
    std::uniform_int_distribution<int> hidden(-hidden_bound, hidden_bound);
    std::uniform_int_distribution<int> output(-output_bound, output_bound);
    auto weights = std::make_unique<NetworkWeights>();
    for (auto& row : weights->hidden_weights) {
        for (std::int16_t& value : row) value = std::int16_t(hidden(random));
    }
    for (std::int16_t& value : weights->hidden_biases) value = std::int16_t(hidden(random));
    for (auto& bucket : weights->output_weights) {
        for (std::int16_t& value : bucket) value = std::int16_t(output(random));
    }
    // Output biases are in units of QA * QB, the scale of a hidden value times an output weight,
    // hence the factor QB and the 32-bit type.
    for (std::int32_t& value : weights->output_biases) value = hidden(random) * QB;
    return weights;
}

// Positions where castling on both wings, en passant and promotions with
// and without capture are all to be had.
const std::vector<std::string> LIVELY_POSITIONS = {
    std::string(START_FEN),
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

TEST(ChessNetwork, AccumulatorKeptMoveByMoveEqualsOneComputedAfresh) {
    const std::unique_ptr<NetworkWeights> network = random_network(7);
    std::mt19937_64 random(11);
    for (const std::string& fen : LIVELY_POSITIONS) {
        for (int game = 0; game < 20; ++game) {
            Position pos = position_of(fen);
            Accumulator kept;
            refresh_accumulator(*network, pos, kept);
            for (int ply = 0; ply < 60; ++ply) {
                MoveList moves;
                generate_legal(pos, moves);
                // Mate or stalemate ends the game early; without this, the remainder by a size of
                // zero below would be undefined.
                if (moves.empty()) break;
                // Captures, promotions and castling first, where they are, so that every kind is met often.
                Move move = moves[int(random() % std::uint64_t(moves.size()))];
                for (const Move candidate : moves) {
                    // Each special move replaces the choice half the time, and later ones override
                    // earlier: with two of them the second is played with chance 1/2, the first
                    // with 1/4, and the plain pick stands with 1/4.
                    if ((candidate.is_castling() || candidate.is_en_passant() || candidate.is_promotion()) &&
                        random() % 2 == 0) {
                        move = candidate;
                    }
                }
                Accumulator next;
                // The update takes the board as it is before the move and the completion as it is
                // after, so make_move has to stand between them.
                update_accumulator(*network, kept, pos, move, next);
                pos.make_move(move);
                complete_accumulator(*network, pos, next);
                Accumulator fresh;
                refresh_accumulator(*network, pos, fresh);
                ASSERT_EQ(next.units, fresh.units) << pos.fen() << " after " << move.to_uci();
                ASSERT_EQ(next.mirrored, fresh.mirrored) << pos.fen();
                // Carrying on with the incremental result, not the fresh one, makes ply 60 rest on
                // sixty updates in a row.
                kept = next;
            }
        }
    }
}

TEST(ChessNetwork, SwappingTheColoursKeepsTheScoreOfTheSideToMove) {
    const std::unique_ptr<NetworkWeights> network = random_network(3);
    for (const std::string& fen : LIVELY_POSITIONS) {
        // The score is from the mover's view, and swapping the colours swaps the mover too, so the
        // two are equal rather than opposite.
        EXPECT_EQ(network_evaluate(*network, position_of(fen)),
                  network_evaluate(*network, position_of(colours_swapped(fen))))
            << fen;
    }
}

TEST(ChessNetwork, TheScoreFollowsTheOutputBucketOfThePieceCount) {
    auto network = random_network(5);
    const Position full = position_of(std::string(START_FEN));
    const Position ending = position_of("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    const int full_before = network_evaluate(*network, full);
    const int ending_before = network_evaluate(*network, ending);
    // Only the bucket of ten men changes: the full board's score stays.
    network->output_biases[std::size_t(output_bucket(10))] += 10 * QA * QB / EVALUATION_SCALE;
    // This holds only while 32 men and 10 men fall into different buckets.
    EXPECT_EQ(network_evaluate(*network, full), full_before);
    // The bias grew by ten points' worth, cut to an integer, and the score is an integer again, so
    // 9 or 11 also pass.
    EXPECT_NEAR(network_evaluate(*network, ending), ending_before + 10, 1);
}

TEST(ChessNetwork, AFileReadsBackAsTheWeightsItWasWrittenFrom) {
    const std::unique_ptr<NetworkWeights> network = random_network(9);
    const std::vector<std::byte> bytes = write_network(*network);
    std::string error;
    const std::unique_ptr<NetworkWeights> read = read_network(bytes, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->hidden_weights, network->hidden_weights);
    EXPECT_EQ(read->hidden_biases, network->hidden_biases);
    EXPECT_EQ(read->output_weights, network->output_weights);
    EXPECT_EQ(read->output_biases, network->output_biases);
}

TEST(ChessNetwork, ADamagedFileIsRefusedWithAReason) {
    const std::vector<std::byte> good = write_network(*random_network(1));
    struct Case {
        std::string name;
        std::vector<std::byte> bytes;
        std::string says;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "bytes"});
    cases.push_back({"cut short", std::vector<std::byte>(good.begin(), good.end() - 1), "bytes"});
    std::vector<std::byte> longer = good;
    longer.push_back(std::byte{0});
    cases.push_back({"one byte more", longer, "bytes"});
    std::vector<std::byte> magic = good;
    magic[0] = std::byte{'X'};
    cases.push_back({"another magic", magic, "not a network"});
    std::vector<std::byte> version = good;
    version[4] = std::byte{99};
    cases.push_back({"another version", version, "version 99"});
    std::vector<std::byte> too_large = good;
    // The first hidden weight, 16 header bytes in: 0x7fff is beyond any weight trained.
    too_large[16] = std::byte{0xff};
    // The low byte comes first, so ff 7f reads as 0x7fff, which is 32767.
    too_large[17] = std::byte{0x7f};
    cases.push_back({"a weight out of range", too_large, "range"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(read_network(c.bytes, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ChessNetwork, TheBuiltInNetworkReadsAndScoresTheStartAsLevel) {
    const NetworkWeights* network = built_in_network();
    ASSERT_NE(network, nullptr);
    const int start = network_evaluate(*network, position_of(std::string(START_FEN)));
    EXPECT_LT(std::abs(start), 50);
    // A queen up is a winning score for the side that has it, whichever side is to move.
    const int white_queen_up =
        network_evaluate(*network, position_of("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    const int black_to_move =
        network_evaluate(*network, position_of("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    // Scores are for the side to move, so the same board gives a large plus with White to move and
    // a large minus with Black.
    EXPECT_GT(white_queen_up, 500);
    EXPECT_LT(black_to_move, -500);
}

}  // namespace
}  // namespace tornval::chess
