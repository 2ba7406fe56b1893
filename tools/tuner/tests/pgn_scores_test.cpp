/*
 * Checks how engine scores in PGN comments become labelled training positions. The first test
 * feeds single comments to score_of_comment. The second splits a text of three games, reads each
 * with chess::read_pgn and lets write_scored_positions add its lines to one stream. The expected
 * FENs are made by replaying the moves with the same chess code, so the test fixes which positions
 * are chosen and how they are labelled, not how a FEN is spelt.
 */
#include "pgn_scores.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess/position.h"
#include "chess/san.h"

namespace network_training {
namespace {

namespace chess = tornval::chess;

TEST(PgnScores, ReadsTheMoversScoreFromAMoveComment) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"+0.35/12 0.105s", 35},       {"-1.20/9 0.2s, tl=2.1s", -120},
        {"0.00/14 1.003s", 0},         {" +12.07/20 1.0s", 1207},
        {"+M5/30 0.1s", std::nullopt}, {"-M2/8 0.1s", std::nullopt},
        {"book", std::nullopt},        {"", std::nullopt},
        {"+0.5/3 0.1s", std::nullopt}, {"+0.35 0.1s", std::nullopt},
        {"x0.35/12", std::nullopt},
    };
    // Pawns become centipawns, so "+12.07/20" gives 1207. Two decimals and the "/" right after
    // them are both needed: "+0.5/3" and "+0.35 0.1s" give no score.
    for (const auto& [comment, score] : cases) EXPECT_EQ(score_of_comment(comment), score) << comment;
}

// The FEN after the SAN moves from fen.
std::string fen_after(const std::string& fen, const std::vector<std::string>& moves) {
    std::string error;
    chess::Position pos = chess::Position::from_fen(fen, error).value();
    for (const std::string& san : moves) pos.make_move(chess::parse_san(pos, san).value());
    return pos.fen();
}

// A score labels the position before its move, seen from White: Nf3's +0.30 gives "1 30" after e4
// e5, and Black's -0.25 for Nc6 becomes "1 25".
TEST(PgnScores, WritesTheQuietScoredPositionsOfEachGame) {
    const std::string start(chess::START_FEN);
    const std::string check = "4k3/8/8/8/8/4r3/8/4K3 w - - 0 1";
    const std::string text =
        "\n[Event \"datagen\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n"
        "1. e4 {book} e5 {book} 2. Nf3 {+0.30/10 0.1s} Nc6 {-0.25/11 0.1s} 3. Bb5 {+0.40/12 0.1s}\n"
        "a6 {-0.38/12 0.1s} 4. Bxc6 {+0.20/12 0.1s} dxc6 {-0.10/12 0.1s} 5. O-O {+M3/12 0.1s} 1-0\n\n"
        "[Event \"datagen\"]\n[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n[FEN \"" +
        check +
        "\"]\n\n"
        "1. Kd1 {+0.00/5 0.1s} Kd7 {-0.50/5 0.1s} 1/2-1/2\n\n"
        "[Event \"datagen\"]\n[Result \"*\"]\n\n1. d4 {+0.10/5 0.1s} *\n";
    const std::vector<std::string_view> games = split_pgn_games(text);
    ASSERT_EQ(games.size(), 3u);
    std::ostringstream out;
    std::vector<std::size_t> written;
    for (std::size_t g = 0; g < games.size(); ++g) {
        std::string error;
        const std::optional<chess::PgnGame> game = chess::read_pgn(games[g], error);
        ASSERT_TRUE(game) << error;
        written.push_back(write_scored_positions(*game, "g-" + std::to_string(g + 1), out));
    }
    // The third game's result is "*", so it adds neither a position nor a "# game" line.
    EXPECT_EQ(written, (std::vector<std::size_t>{4, 1, 0}));
    // Captures, a mate's score, book moves and a side in check give no position.
    const std::string expected =
        "# game g-1\n"
        "1 30 " +
        fen_after(start, {"e4", "e5"}) + "\n" + "1 25 " + fen_after(start, {"e4", "e5", "Nf3"}) + "\n" + "1 40 " +
        fen_after(start, {"e4", "e5", "Nf3", "Nc6"}) + "\n" + "1 38 " +
        fen_after(start, {"e4", "e5", "Nf3", "Nc6", "Bb5"}) + "\n" +
        "# game g-2\n"
        "0.5 50 " +
        fen_after(check, {"Kd1"}) + "\n";
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace network_training
