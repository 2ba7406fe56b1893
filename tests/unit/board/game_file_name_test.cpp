/*
 * Checks how a chosen path becomes the path of a game file, with .mvg appended where needed.
 */
#include "board/game_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(GameFileName, MvgIsAddedUnlessThePathNamesAGameFileAlready) {
    // Matching is case-sensitive. A ".mvg" anywhere in the path suffices, even in a folder name,
    // whereas ".pgn" in a folder name does not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/u/game", "/home/u/game.mvg"},         {"/home/u/game.mvg", "/home/u/game.mvg"},
        {"/home/u/game.MVG", "/home/u/game.MVG.mvg"}, {"/home/u/x.mvg.d/game", "/home/u/x.mvg.d/game"},
        {"/home/u/game.pgn", "/home/u/game.pgn"},     {"/home/u/game.pdn", "/home/u/game.pdn"},
        {"/home/u/game.PGN", "/home/u/game.PGN.mvg"}, {"/home/u/x.pgn/game", "/home/u/x.pgn/game.mvg"},
        {"/home/u/my game", "/home/u/my game.mvg"},
    };
    for (const auto& [chosen, sent] : cases) EXPECT_EQ(game_file_path(chosen), sent) << chosen;
}

}  // namespace
