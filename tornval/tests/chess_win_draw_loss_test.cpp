#include <gtest/gtest.h>

#include "chess/win_draw_loss.h"

namespace tornval::chess {
namespace {

using search_info::Score;
using search_info::Wdl;

constexpr int FULL_BOARD = 78;
constexpr int ENDING = 20;

TEST(WinDrawLoss, ChancesAddUpGrowWithTheScoreAndMirrorForTheOtherSide) {
    for (const int material : {ENDING, 40, FULL_BOARD}) {
        Wdl previous{0, 0, 1000};
        for (int score = -1000; score <= 1000; score += 50) {
            const Wdl wdl = win_draw_loss(Score::centipawns(score), material);
            EXPECT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << score;
            EXPECT_GE(wdl.draw, 0) << score;
            EXPECT_GE(wdl.win, previous.win) << score;
            EXPECT_LE(wdl.loss, previous.loss) << score;
            const Wdl mirrored = win_draw_loss(Score::centipawns(-score), material);
            EXPECT_NEAR(wdl.win, mirrored.loss, 1) << score;
            previous = wdl;
        }
    }
    EXPECT_GT(win_draw_loss(Score::centipawns(0), ENDING).draw, win_draw_loss(Score::centipawns(0), FULL_BOARD).draw)
        << "a level ending is drawn more often than a level middle game";
    const Wdl rook_up = win_draw_loss(Score::centipawns(500), ENDING);
    EXPECT_GT(rook_up.win, 800);
}

TEST(WinDrawLoss, AMateIsCertain) {
    EXPECT_EQ(win_draw_loss(Score::mate(3), FULL_BOARD), (Wdl{1000, 0, 0}));
    EXPECT_EQ(win_draw_loss(Score::mate(-2), ENDING), (Wdl{0, 0, 1000}));
    EXPECT_EQ(win_draw_loss(Score::mate(0), ENDING), (Wdl{0, 0, 1000}));
}

TEST(WinDrawLoss, MaterialCountsPawnsMinorsRooksAndQueens) {
    EXPECT_EQ(wdl_material(Position()), 78);
    std::string error;
    EXPECT_EQ(wdl_material(*Position::from_fen("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", error)), 6);
}

}  // namespace
}  // namespace tornval::chess
