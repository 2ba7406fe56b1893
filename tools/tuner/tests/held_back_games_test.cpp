#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "held_back_games.h"

namespace chess_tuning {
namespace {

TEST(HeldBackGames, EveryTenthGameOrBlockIsHeldBack) {
    struct Case {
        std::size_t games;
        std::size_t positions_kept;
        bool held_back;
    };
    const std::vector<Case> cases = {
        // Counted by game lines: the ninth, nineteenth, ... game.
        {1, 0, false},
        {8, 5000, false},
        {9, 0, true},
        {9, 123456, true},
        {10, 9000, false},
        {19, 1, true},
        {29, 0, true},
        // Before any game line: every tenth block of a thousand positions.
        {0, 0, false},
        {0, 8999, false},
        {0, 9000, true},
        {0, 9999, true},
        {0, 10000, false},
        {0, 19500, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_held_back(c.games, c.positions_kept), c.held_back) << c.games << " " << c.positions_kept;
    }
}

// Twenty games of one quiet position each, in two files: the ninth and
// the nineteenth are held back, the count of games running on across the
// files; lines that are no quiet labelled position are skipped.
TEST(HeldBackGames, TheReaderHoldsBackWholeGamesAcrossFiles) {
    const std::string quiet = "0.5 r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";
    const std::string in_check = "1 rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3";
    std::vector<std::string> files(2);
    for (int game = 1; game <= 20; ++game) {
        files[game <= 12 ? 0 : 1] += "# game 1-" + std::to_string(game) + "\n" + quiet + "\n" +
                                     (game == 9 ? in_check + "\nnot a position\n" : "");
    }
    Dataset training;
    Dataset held_back;
    HeldBackGamesReader reader;
    for (const std::string& file : files) {
        std::istringstream lines(file);
        reader.read(lines, training, held_back);
    }
    EXPECT_EQ(training.size(), 18u);
    EXPECT_EQ(held_back.size(), 2u);
    EXPECT_EQ(reader.skipped(), 2u);
}

}  // namespace
}  // namespace chess_tuning
