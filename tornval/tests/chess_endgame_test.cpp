/*
 * Plays won endings to their finish with the search on both sides, and asks the search and kpk_win
 * for verdicts on known wins and draws. The play-out asks the game whether it is over, searches a
 * move, records the position's key and plays the move, over and over. No search is timed and the
 * stop flag stays false, so nodes or depth bound the work.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "chess/chess_game.h"
#include "chess/kpk.h"
#include "chess/search.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// Plays the position out with tornval on both sides at a fixed number of
// nodes a move; the result line and the plies it took, or an empty result
// when the game is still going after max_plies.
struct PlayedOut {
    std::string result;
    int plies = 0;
};

PlayedOut play_out(const std::string& fen, int max_plies) {
    ChessGame game;
    std::string error;
    EXPECT_TRUE(game.set_position(fen, error)) << error;
    std::vector<std::uint64_t> keys;
    const std::atomic<bool> stop{false};
    SearchOptions options;
    options.timed = false;
    options.max_nodes = 30000;
    // One set of tables serves the whole game, so what one search stores can help the next.
    SearchTables tables;
    PlayedOut played;
    for (; played.plies < max_plies; ++played.plies) {
        const GameEnd end = game.game_end();
        if (end.over) {
            // Just the first word is kept, to compare with "1-0"; without a space, find gives npos
            // and the whole line is taken.
            played.result = end.result_line.substr(0, end.result_line.find(' '));
            return played;
        }
        const Move move = search(game.position(), keys, options, stop, nullptr, tables).best;
        // The key goes in before the move is played, so keys holds the positions already left and
        // the current one reaches the search as its position alone.
        keys.push_back(game.position().key());
        EXPECT_TRUE(game.play_move(move.to_uci(), error)) << error;
    }
    // The loop looks for the end before a move, so a mate on the last permitted ply is seen here
    // and not there.
    const GameEnd end = game.game_end();
    if (end.over) played.result = end.result_line.substr(0, end.result_line.find(' '));
    return played;
}

struct EndingCase {
    const char* name;
    const char* fen;
    const char* result;
    int max_plies;  // well inside the 100 plies of the fifty-move rule
};

const std::vector<EndingCase> WON_ENDINGS = {
    {"KingAndQueen", "8/8/8/4k3/8/8/8/3QK3 w - - 0 1", "1-0", 30},
    {"KingAndRook", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1", "1-0", 50},
    {"KingAndRookForBlack", "4k2r/8/8/8/3K4/8/8/8 b - - 0 1", "0-1", 50},
    {"BishopAndKnight", "8/8/8/3k4/8/8/8/2B1KN2 w - - 0 1", "1-0", 90},
    {"KingAndPawnWithTheOpposition", "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", "1-0", 60},
    {"TwoExtraPawns", "8/5k2/8/8/8/8/3PPK2/8 w - - 0 1", "1-0", 80},
};

class WonEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(WonEnding, IsConvertedWellInsideTheFiftyMoveRule) {
    const EndingCase& ending = GetParam();
    const PlayedOut played = play_out(ending.fen, ending.max_plies);
    EXPECT_EQ(played.result, ending.result) << ending.fen << " after " << played.plies << " plies";
}

// gtest puts this name in the test's own name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Endings, WonEnding, ::testing::ValuesIn(WON_ENDINGS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Endings, KingAndPawnAgainstKingIsAsTheRulesOfTheSquareAndTheOppositionSay) {
    // The pawn's side is white; squares and mover as kpk_win takes them.
    EXPECT_TRUE(kpk_win(E6, E5, E8, WHITE)) << "king on the sixth in front of the pawn";
    EXPECT_TRUE(kpk_win(E6, E5, E8, BLACK));
    EXPECT_FALSE(kpk_win(E5, E4, E7, WHITE)) << "the defender has the opposition";
    EXPECT_TRUE(kpk_win(E5, E4, E7, BLACK)) << "the attacker has the opposition";
    EXPECT_FALSE(kpk_win(A6, A5, A8, WHITE)) << "a rook's pawn with the king in the corner";
    // The pawn needs three moves to h8 and the king on a3 seven; from e5, below, the king needs
    // three and moves first.
    EXPECT_TRUE(kpk_win(A1, H5, A3, WHITE)) << "outside the square of the king";
    EXPECT_FALSE(kpk_win(A1, H5, E5, BLACK)) << "the king catches it";
}

TEST(Endings, DrawnEndingsAreScoredAsDraws) {
    const std::atomic<bool> stop{false};
    SearchOptions options;
    options.timed = false;
    options.max_depth = 12;
    SearchTables tables;
    for (const std::string fen :
         {"8/8/8/8/k7/p7/8/2K5 w - - 0 1", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", "8/8/8/3k4/8/8/8/1N2KN2 w - - 0 1"}) {
        const SearchResult result = search(position_of(fen), {}, options, stop, nullptr, tables);
        ASSERT_TRUE(result.score.has_value()) << fen;
        EXPECT_EQ(*result.score, 0) << fen;
    }
}

}  // namespace
}  // namespace tornval::chess
