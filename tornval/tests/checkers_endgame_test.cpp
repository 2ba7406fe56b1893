#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "checkers/checkers_game.h"
#include "checkers/endgame_database.h"
#include "checkers/movegen.h"
#include "checkers/position_text.h"
#include "checkers/search_constants.h"
#include "support/temporary_directory.h"

namespace tornval::checkers {
namespace {

namespace fs = std::filesystem;

using Outcome = EndgameValue::Outcome;

Board board_of(const std::string& text) {
    std::string error;
    const std::optional<Board> board = parse_position(text, error);
    EXPECT_TRUE(board) << text << ": " << error;
    return board.value_or(Board{});
}

// A random position of pieces pieces, at least one a side and no man on
// its crowning row.
Board random_board(std::mt19937& random, int pieces) {
    for (;;) {
        Board board;
        for (int placed = 0; placed < pieces;) {
            const int square = static_cast<int>(random() % SQUARE_COUNT);
            const int colour = placed == 0 ? WHITE : placed == 1 ? BLACK : static_cast<int>(random() % 2);
            const bool king = random() % 3 == 0 || square_row(square) == crowning_row(colour);
            if ((board.occupied() & square_bit(square)) != 0) {
                continue;
            }
            (king ? board.kings[colour] : board.men[colour]) |= square_bit(square);
            ++placed;
        }
        board.side = static_cast<int>(random() % 2);
        board.refresh_key();
        return board;
    }
}

// Negamax with alpha-beta and nothing else: a win in n plies scores WIN - n,
// and what is not decided within depth plies scores 0.
int plain_search(const Board& board, int depth, int alpha, int beta, int ply) {
    MoveList moves;
    generate_moves(board, moves);
    if (moves.empty()) {
        return -(WIN - ply);
    }
    if (depth == 0) {
        return 0;
    }
    for (const Move& move : moves) {
        Board child = board;
        make_move(child, move);
        alpha = std::max(alpha, -plain_search(child, depth - 1, -beta, -alpha, ply + 1));
        if (alpha >= beta) {
            break;
        }
    }
    return alpha;
}

// What the plain search to depth must find for a database value.
int expected_score(const EndgameValue& value, int depth) {
    if (value.outcome == Outcome::DRAW || value.plies > depth) {
        return 0;
    }
    return value.outcome == Outcome::WIN ? WIN - value.plies : -(WIN - value.plies);
}

void expect_agreement(const EndgameDatabase& database, int pieces, int depth, int samples, unsigned seed) {
    std::mt19937 random(seed);
    int decided = 0;
    for (int sample = 0; sample < samples; ++sample) {
        const Board board = random_board(random, pieces);
        const std::optional<EndgameValue> value = database.probe(board);
        ASSERT_TRUE(value) << format_position(board);
        decided += value->outcome != Outcome::DRAW && value->plies <= depth;
        ASSERT_EQ(plain_search(board, depth, -VALUE_INFINITE, VALUE_INFINITE, 0), expected_score(*value, depth))
            << format_position(board) << " database: " << static_cast<int>(value->outcome) << " in " << value->plies;
    }
    EXPECT_GT(decided, samples / 10) << "too few positions decided within the search's reach to tell";
}

TEST(CheckersEndgameDatabase, AgreesWithAPlainSearchOnSmallPositions) {
    const std::unique_ptr<EndgameDatabase> three = EndgameDatabase::build(3);
    expect_agreement(*three, 2, 13, 300, 1);
    expect_agreement(*three, 3, 11, 300, 2);
    const EndgameDatabase* five = endgame_database(true);
    ASSERT_NE(five, nullptr);
    expect_agreement(*five, 3, 9, 100, 3);
    expect_agreement(*five, 4, 9, 200, 4);
    expect_agreement(*five, 5, 7, 200, 7);
}

// Each value agrees with the values of the moves: a win has a move to a
// loss one ply shorter and none to a quicker one; a loss has every move
// lead to a win, the slowest of them one ply shorter; a draw has no move to
// a loss and one to a draw.
TEST(CheckersEndgameDatabase, EveryValueFollowsFromTheValuesOfItsMoves) {
    const EndgameDatabase& database = *endgame_database(true);
    std::mt19937 random(8);
    for (int sample = 0; sample < 3000; ++sample) {
        const Board board = random_board(random, 2 + sample % 4);
        const EndgameValue value = *database.probe(board);
        MoveList moves;
        generate_moves(board, moves);
        int quickest_win = 1000;  // plies, through a move to a lost position
        int slowest_loss = -1;    // plies, through a move to a won position
        bool draw = false;
        for (const Move& move : moves) {
            Board child = board;
            make_move(child, move);
            const std::optional<EndgameValue> after = database.probe(child);
            ASSERT_TRUE(after) << format_position(child);
            if (after->outcome == Outcome::LOSS) {
                quickest_win = std::min(quickest_win, after->plies + 1);
            } else if (after->outcome == Outcome::WIN) {
                slowest_loss = std::max(slowest_loss, after->plies + 1);
            } else {
                draw = true;
            }
        }
        const std::string where = format_position(board);
        switch (value.outcome) {
        case Outcome::WIN: ASSERT_EQ(value.plies, quickest_win) << where; break;
        case Outcome::LOSS:
            ASSERT_EQ(quickest_win, 1000) << where;
            ASSERT_FALSE(draw) << where;
            ASSERT_EQ(value.plies, moves.empty() ? 0 : slowest_loss) << where;
            break;
        case Outcome::DRAW:
            ASSERT_EQ(quickest_win, 1000) << where;
            ASSERT_TRUE(draw) << where;
            break;
        }
    }
}

TEST(CheckersEndgameDatabase, KnowsTheBasicEndings) {
    const EndgameDatabase& database = *endgame_database(true);
    struct Case {
        const char* position;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"8/k7/8/8/8/8/8/K1K5 w", Outcome::WIN},         // two kings against one
        {"8/k7/8/8/8/8/8/K1K5 b", Outcome::LOSS},        // the same, the lone king to move
        {"8/k7/8/8/8/8/8/K7 w", Outcome::LOSS},          // a lone king shut in the single corner
        {"8/8/1k6/8/8/8/7K/8 b", Outcome::DRAW},         // one king each, free to run
        {"8/8/8/8/8/2p5/1p6/P7 w", Outcome::LOSS},       // no move at all
        {"1k6/8/8/4K3/3K4/2K5/8/6k1 w", Outcome::WIN},   // three kings against two in the double corners
        {"1k6/8/8/4K3/3K4/2K5/8/6k1 b", Outcome::LOSS},  // the same, the two to move
    };
    for (const Case& c : cases) {
        const std::optional<EndgameValue> value = database.probe(board_of(c.position));
        ASSERT_TRUE(value) << c.position;
        EXPECT_EQ(value->outcome, c.outcome) << c.position;
    }
    EXPECT_EQ(database.probe(board_of("8/8/8/8/8/2p5/1p6/P7 w"))->plies, 0);
    EXPECT_FALSE(database.probe(Board::start())) << "24 pieces are not in it";
    EXPECT_FALSE(database.probe(board_of("8/k1k5/8/8/8/2K1K3/8/K1K5 w"))) << "6 pieces are not in it";
}

// Each value is read back unchanged; a changed byte, a cut file or a file
// for another size is refused.
TEST(CheckersEndgameDatabase, SavedDatabaseReadsBackAndADamagedOneIsRefused) {
    const TemporaryDirectory folder;
    const std::string path = folder / "three.bin";
    const std::unique_ptr<EndgameDatabase> built = EndgameDatabase::build(3);
    std::string error;
    ASSERT_TRUE(built->save(path, error)) << error;
    const std::unique_ptr<EndgameDatabase> loaded = EndgameDatabase::load(path, 3, error);
    ASSERT_NE(loaded, nullptr) << error;
    std::mt19937 random(5);
    for (int sample = 0; sample < 2000; ++sample) {
        const Board board = random_board(random, 2 + sample % 2);
        EXPECT_EQ(loaded->probe(board), built->probe(board)) << format_position(board);
    }
    EXPECT_EQ(EndgameDatabase::load(path, 4, error), nullptr);
    const auto size = fs::file_size(path);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size - 100));
        file.put('\x7f');
    }
    EXPECT_EQ(EndgameDatabase::load(path, 3, error), nullptr);
    fs::resize_file(path, size - 1);
    EXPECT_EQ(EndgameDatabase::load(path, 3, error), nullptr);
    EXPECT_EQ(EndgameDatabase::load(folder / "missing.bin", 3, error), nullptr);
}

// A database being solved answers only for the numbers of pieces it has
// finished, and is never written to a file half done.
TEST(CheckersEndgameDatabase, AnUnsolvedDatabaseAnswersNothingAndIsNotSaved) {
    const TemporaryDirectory folder;
    const std::string path = folder / "unsolved.bin";
    const std::unique_ptr<EndgameDatabase> database = EndgameDatabase::unsolved(3);
    const Board two_kings = board_of("8/k7/8/8/8/8/8/K1K5 w");
    EXPECT_EQ(database->ready_pieces(), 0);
    EXPECT_FALSE(database->holds(two_kings));
    EXPECT_FALSE(database->probe(two_kings));
    std::string error;
    EXPECT_FALSE(database->save(path, error));
    EXPECT_FALSE(fs::exists(path));
    database->solve();
    EXPECT_EQ(database->ready_pieces(), 3);
    EXPECT_DOUBLE_EQ(database->solved_fraction(), 1.0);
    ASSERT_TRUE(database->probe(two_kings));
    EXPECT_EQ(database->probe(two_kings)->outcome, Outcome::WIN);
    EXPECT_TRUE(database->save(path, error)) << error;
}

// Whatever the database position, the engine's move is one the database
// rates best: the fastest win, a draw when there is no win, the slowest loss.
TEST(CheckersEndgameDatabase, TheEngineNeverMisplaysADatabasePosition) {
    const EndgameDatabase& database = *endgame_database(true);
    std::mt19937 random(6);
    for (int sample = 0; sample < 200; ++sample) {
        const Board board = random_board(random, 2 + sample % 4);
        MoveList moves;
        generate_moves(board, moves);
        if (moves.size() < 2) {
            continue;
        }
        const auto rating = [&](const Board& child) {
            const EndgameValue value = *database.probe(child);
            // From the mover's view: a lost child is our win, sooner is better.
            return value.outcome == Outcome::LOSS  ? 1000 - value.plies
                   : value.outcome == Outcome::WIN ? -1000 + value.plies
                                                   : 0;
        };
        int best = -100000;
        for (const Move& move : moves) {
            Board child = board;
            make_move(child, move);
            best = std::max(best, rating(child));
        }
        CheckersGame game;
        std::string error;
        ASSERT_TRUE(game.set_position(format_position(board), error)) << error;
        std::atomic<bool> stop{false};
        for (const std::string& hop : game.think({1, 3, {}}, stop, nullptr)) {
            ASSERT_TRUE(game.play_move(hop, error)) << hop << ": " << error;
        }
        EXPECT_EQ(rating(board_of(game.position_text())), best) << format_position(board);
    }
}

}  // namespace
}  // namespace tornval::checkers
