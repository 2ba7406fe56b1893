#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "checkers/board.h"
#include "checkers/checkers_game.h"
#include "checkers/movegen.h"
#include "checkers/perft.h"
#include "checkers/position_text.h"
#include "checkers_random_board.h"

namespace tornval::checkers {
namespace {

// The published counts from the starting position, a whole capture
// sequence counting as one move.
constexpr std::array<std::uint64_t, 9> START_COUNTS{7, 49, 302, 1469, 7361, 36768, 179740, 845931, 3963680};

TEST(CheckersPerft, StartingPositionMatchesPublishedCounts) {
    const Board start = Board::start();
    for (std::size_t depth = 1; depth <= START_COUNTS.size(); ++depth) {
        EXPECT_EQ(perft(start, static_cast<int>(depth)), START_COUNTS[depth - 1]) << "depth " << depth;
    }
}

// Playing each first move through the game and counting on from there
// must add up to the count from the start.
TEST(CheckersPerft, GameCountsAfterEachFirstMoveAddUp) {
    CheckersGame game;
    const std::vector<std::string> first_moves{"a3b4", "c3b4", "c3d4", "e3d4", "e3f4", "g3f4", "g3h4"};
    std::uint64_t total = 0;
    for (const std::string& move : first_moves) {
        std::string error;
        ASSERT_TRUE(game.play_move(move, error)) << move << ": " << error;
        total += game.perft(3);
        ASSERT_TRUE(game.undo());
    }
    EXPECT_EQ(total, 1469U);
    EXPECT_EQ(game.perft(0), 1U);
}

TEST(CheckersPerft, GameInTheMiddleOfAJumpCountsOnlyThatJumpFirst) {
    CheckersGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("8/8/5p2/8/1p1p4/2P5/8/8 w", error)) << error;
    ASSERT_TRUE(game.play_move("c3e5", error)) << error;
    EXPECT_EQ(game.perft(1), 1U);
}

// The bitboard shifts of plain steps must agree with the board's geometry:
// a lone king on every square steps to exactly its diagonal neighbours.
TEST(CheckersMoveGeneration, LoneKingStepsToEveryDiagonalNeighbour) {
    for (const int colour : {WHITE, BLACK}) {
        for (int square = 0; square < SQUARE_COUNT; ++square) {
            Board board;
            board.kings[colour] = square_bit(square);
            board.side = colour;
            board.refresh_key();
            MoveList moves;
            generate_moves(board, moves);
            std::vector<int> generated;
            for (const Move& move : moves) {
                EXPECT_EQ(move.from, square);
                generated.push_back(move.to());
            }
            std::vector<int> expected;
            for (int direction = 0; direction < DIRECTION_COUNT; ++direction) {
                if (neighbour(square, direction) != NO_SQUARE) {
                    expected.push_back(neighbour(square, direction));
                }
            }
            std::sort(generated.begin(), generated.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(generated, expected) << "square " << square_name(square) << " colour " << colour;
        }
    }
}

// A king with an enemy man beside it and room behind must take it, in
// every direction from every square.
TEST(CheckersMoveGeneration, KingNextToAnEnemyManMustJumpIt) {
    for (const int colour : {WHITE, BLACK}) {
        for (int square = 0; square < SQUARE_COUNT; ++square) {
            for (int direction = 0; direction < DIRECTION_COUNT; ++direction) {
                const int landing = jump_landing(square, direction);
                if (landing == NO_SQUARE) {
                    continue;
                }
                const int over = neighbour(square, direction);
                Board board;
                board.kings[colour] = square_bit(square);
                board.men[colour ^ 1] = square_bit(over);
                if (square_row(over) == crowning_row(colour ^ 1)) {
                    board.kings[colour ^ 1] = board.men[colour ^ 1];
                    board.men[colour ^ 1] = 0;
                }
                board.side = colour;
                MoveList moves;
                generate_moves(board, moves);
                ASSERT_EQ(moves.size(), 1U) << square_name(square) << " over " << square_name(over);
                EXPECT_EQ(moves[0].from, square);
                EXPECT_EQ(moves[0].to(), landing);
                EXPECT_EQ(moves[0].captured, square_bit(over));
            }
        }
    }
}

// Found by fuzzing: the king on b4 jumps the four men around it and lands
// where it started; it must still be there afterwards.
TEST(CheckersMoveGeneration, AKingsJumpRoundToItsOwnSquareKeepsTheKing) {
    std::string error;
    const std::optional<Board> board = parse_position("8/8/8/2p1p3/1K6/2p1p3/8/8 w", error);
    ASSERT_TRUE(board) << error;
    MoveList moves;
    generate_moves(*board, moves);
    const auto round = std::find_if(moves.begin(), moves.end(), [](const Move& m) { return m.from == m.to(); });
    ASSERT_NE(round, moves.end());
    Board after = *board;
    make_move(after, *round);
    EXPECT_EQ(format_position(after), "8/8/8/8/1K6/8/8/8 b");
    Board fresh = after;
    fresh.refresh_key();
    EXPECT_EQ(after.key, fresh.key);
}

// Random positions full of kings and pending jumps: the quick count of the
// perft leaves must equal the length of the generated list, and perft two
// plies deep must equal the sum over the listed moves.
TEST(CheckersMoveGeneration, CountingAgreesWithListingOnRandomPositions) {
    std::mt19937 random(12345);
    for (int trial = 0; trial < 20000; ++trial) {
        const Board board = random_board(random, 8);
        MoveList moves;
        generate_moves(board, moves);
        ASSERT_EQ(count_moves(board), moves.size()) << format_position(board);
        std::uint64_t two_plies = 0;
        for (const Move& move : moves) {
            Board child = board;
            make_move(child, move);
            two_plies += count_moves(child);
        }
        ASSERT_EQ(perft(board, 2), two_plies) << format_position(board);
    }
}

TEST(CheckersMoveGeneration, MenStepOnlyForward) {
    for (const int colour : {WHITE, BLACK}) {
        for (int square = 0; square < SQUARE_COUNT; ++square) {
            if (square_row(square) == crowning_row(colour)) {
                continue;
            }
            Board board;
            board.men[colour] = square_bit(square);
            board.side = colour;
            MoveList moves;
            generate_moves(board, moves);
            for (const Move& move : moves) {
                const int rows_forward = (square_row(move.to()) - square_row(square)) * (colour == WHITE ? 1 : -1);
                EXPECT_EQ(rows_forward, 1) << square_name(square) << square_name(move.to());
            }
            EXPECT_GE(moves.size(), 1U);
        }
    }
}

}  // namespace
}  // namespace tornval::checkers
