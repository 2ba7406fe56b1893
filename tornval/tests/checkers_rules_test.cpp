/*
 * Plays checkers hop by hop from set positions and checks which hops are legal, when the turn
 * passes, how a game ends and how undo and redo walk its history. A hop is written as its start
 * and end square, and a multiple jump is a series of hops during which the turn stays with the
 * jumping side. The fixture replaces the position and tries hops; the position text, the move list
 * and the game end then show the result. The end messages call the side written w Black.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkers/checkers_game.h"

namespace tornval::checkers {
namespace {

// A game set up from a position text, with helpers that play hops.
class CheckersRules : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
    // refused text ends the helper but not the test that called it.
    void set(const std::string& text) {
        std::string error;
        ASSERT_TRUE(game.set_position(text, error)) << text << ": " << error;
    }

    bool play(const std::string& move) {
        std::string error;
        return game.play_move(move, error);
    }

    // GoogleTest builds a new fixture for each test, so no position or history carries over from
    // one test to another.
    CheckersGame game;
};

// White man b6 jumps c7 and is crowned on d8; as a king it could jump e7
// at once, but crowning ends the move.
TEST_F(CheckersRules, ManCrownedInTheMiddleOfAJumpEndsItsMove) {
    set("8/2p1p3/1P6/8/8/8/8/8 w");
    ASSERT_TRUE(play("b6d8"));
    // Only c7 is gone; e7 still stands and the turn has passed to b, so the further jump over e7
    // to f6 must be refused.
    EXPECT_EQ(game.position_text(), "3K4/4p3/8/8/8/8/8/8 b");
    EXPECT_EQ(game.side_to_move(), 1);
    EXPECT_FALSE(play("d8f6"));
}

// From c3 the man may take one piece (to a5) or two (to e5, then g7).
TEST_F(CheckersRules, ShortAndLongCapturesAreBothLegal) {
    set("8/8/5p2/8/1p1p4/2P5/8/8 w");
    ASSERT_TRUE(play("c3a5"));
    EXPECT_EQ(game.position_text(), "8/8/5p2/P7/3p4/8/8/8 b");

    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(play("c3e5"));
    EXPECT_EQ(game.side_to_move(), 0) << "the jump must go on";
    ASSERT_TRUE(play("e5g7"));
    EXPECT_EQ(game.position_text(), "8/6P1/8/8/1p6/8/8/8 b");
}

TEST_F(CheckersRules, DuringAJumpOnlyThatPiecesNextHopIsAccepted) {
    set("8/8/5p2/8/3p4/2P5/8/6P1 w");
    // Takes d4 and lands on e5, from where f6 can be taken next, so the move is not finished and w
    // stays on turn.
    ASSERT_TRUE(play("c3e5"));
    const std::string middle = game.position_text();
    EXPECT_EQ(middle, "8/8/5p2/4P3/8/8/8/6P1 w");
    // In order: two steps by another man, a step without a capture, a move onto an occupied square
    // and a jump back over the square just emptied.
    for (const std::string move : {"g1f2", "g1h2", "e5d6", "e5f6", "e5c3"}) {
        std::string error;
        EXPECT_FALSE(game.play_move(move, error)) << move;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(game.position_text(), middle) << "a rejected hop changes nothing";
    }
    EXPECT_EQ(game.moves_text(), "c3e5");
    ASSERT_TRUE(play("e5g7"));
    EXPECT_EQ(game.moves_text(), "c3e5 e5g7");
}

struct RejectedMove {
    const char* position;
    const char* move;
    const char* reason;
};

TEST_F(CheckersRules, IllegalMovesAreRejectedAndChangeNothing) {
    const std::vector<RejectedMove> cases{
        {"8/8/8/4P3/3p4/8/8/8 w", "e5c3", "a man does not jump backward"},
        {"8/8/8/4P3/3p4/8/8/8 b", "d4f6", "a black man does not jump backward"},
        {"8/8/8/8/3p4/2P5/8/8 w", "c3b4", "capturing is compulsory"},
        {"8/8/8/8/3p4/2P5/8/6P1 w", "g1h2", "capturing is compulsory for every piece"},
        {"8/8/8/8/8/2P5/8/8 w", "c3b2", "a man does not step backward"},
        {"8/8/8/8/8/2P5/8/8 w", "c3c4", "moves are diagonal"},
        {"8/8/8/8/8/2P5/8/8 w", "c3e5", "no jump over an empty square"},
        {"8/8/8/8/8/2P5/8/8 w", "d4e5", "no piece on the start square"},
        {"8/8/8/8/3p4/2P5/8/8 w", "d4e3", "not the side to move"},
        {"8/8/8/8/8/2P5/8/8 w", "c3d4x", "too long"},
        {"8/8/8/8/8/2P5/8/8 w", "c3", "too short"},
        {"8/8/8/8/8/2P5/8/8 w", "c3i9", "off the board"},
        {"8/8/8/8/8/2P5/8/8 w", "c3c3", "no move at all"},
    };
    for (const RejectedMove& entry : cases) {
        set(entry.position);
        std::string error;
        EXPECT_FALSE(game.play_move(entry.move, error)) << entry.reason;
        EXPECT_FALSE(error.empty()) << entry.reason;
        EXPECT_EQ(game.position_text(), entry.position) << entry.reason;
        EXPECT_EQ(game.moves_text(), "") << entry.reason;
    }
}

TEST_F(CheckersRules, KingsStepAndJumpBackward) {
    set("8/8/8/4K3/3p4/8/8/8 w");
    ASSERT_TRUE(play("e5c3"));
    EXPECT_EQ(game.position_text(), "8/8/8/8/8/2K5/8/8 b");

    set("8/8/8/4K3/8/8/8/8 w");
    EXPECT_TRUE(play("e5d4"));
}

TEST_F(CheckersRules, ManReachingTheFarRowIsCrowned) {
    set("8/P7/8/8/8/8/7p/8 w");
    ASSERT_TRUE(play("a7b8"));
    ASSERT_TRUE(play("h2g1"));
    EXPECT_EQ(game.position_text(), "1K6/8/8/8/8/8/8/6k1 w");
}

TEST_F(CheckersRules, SideWithoutMovesLoses) {
    // The only man of the side that moves first (Black, as checkers players
    // name it) is blocked by two men of the other side in a row.
    set("8/8/8/8/8/2p5/1p6/P7 w");
    // The man on a1 can only step to b2, which is occupied, and a jump over b2 would need c3 free.
    // Having a piece left does not save a side that cannot move it.
    GameEnd end = game.game_end();
    EXPECT_TRUE(end.over);
    EXPECT_EQ(end.result_line, "0-1 {Black has no moves}");
    EXPECT_EQ(end.status_line, "White wins: Black has no moves");

    set("8/8/8/8/8/8/8/8 b");
    end = game.game_end();
    EXPECT_TRUE(end.over);
    EXPECT_EQ(end.result_line, "1-0 {White has no moves}");
    EXPECT_EQ(end.status_line.find('/'), std::string::npos);
}

TEST_F(CheckersRules, LastCaptureWinsTheGame) {
    set("8/8/8/8/3p4/2P5/8/8 w");
    EXPECT_FALSE(game.game_end().over);
    ASSERT_TRUE(play("c3e5"));
    EXPECT_TRUE(game.game_end().over);
    EXPECT_EQ(game.game_end().status_line, "Black wins: White has no moves");
}

TEST_F(CheckersRules, ThirdRepetitionIsADraw) {
    set("7k/8/8/8/8/8/8/K7 w");
    const std::vector<std::string> cycle{"a1b2", "h8g7", "b2a1", "g7h8"};
    // The position set up counts as the first occurrence. Four hops bring it back, so it stands
    // for the third time after 2 x 4 = 8 hops, and the game must still be open before each of
    // them.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& move : cycle) {
            EXPECT_FALSE(game.game_end().over) << "round " << round << " before " << move;
            ASSERT_TRUE(play(move)) << move;
        }
    }
    const GameEnd end = game.game_end();
    EXPECT_TRUE(end.over);
    EXPECT_EQ(end.result_line, "1/2-1/2 {Draw by repetition}");
    EXPECT_EQ(end.status_line, "Draw by repetition");
}

// White's king walks a cycle of 8 squares and Black's one of 6, so no
// position comes back three times within 40 moves a side.
TEST_F(CheckersRules, FortyMovesASideWithoutCaptureOrManMoveIsADraw) {
    set("5k2/8/8/8/8/8/8/2K5 w");
    const std::vector<std::string> white_cycle{"c1d2", "d2e3", "e3d4", "d4c5", "c5b4", "b4a3", "a3b2", "b2c1"};
    const std::vector<std::string> black_cycle{"f8g7", "g7h6", "h6g5", "g5f6", "f6e7", "e7f8"};
    // The two cycles line up again after 24 moves a side, the least common multiple of 8 and 6, so
    // a position occurs at most twice in 40. No square of one path touches the other diagonally,
    // so no capture is ever forced. The draw must come with the 80th hop and not sooner, hence a
    // check before each hop.
    for (int move = 0; move < 40; ++move) {
        EXPECT_FALSE(game.game_end().over) << "move " << move;
        ASSERT_TRUE(play(white_cycle[move % white_cycle.size()]));
        EXPECT_FALSE(game.game_end().over) << "move " << move;
        ASSERT_TRUE(play(black_cycle[move % black_cycle.size()]));
    }
    const GameEnd end = game.game_end();
    EXPECT_TRUE(end.over);
    EXPECT_EQ(end.result_line, "1/2-1/2 {Draw by the 40-move rule}");
    // The result line holds 1/2-1/2, but the status line must stay free of slashes.
    EXPECT_EQ(end.status_line.find('/'), std::string::npos);
}

TEST_F(CheckersRules, UndoAndRedoStepOneHop) {
    set("8/8/5p2/8/3p4/2P5/8/8 w");
    ASSERT_TRUE(play("c3e5"));
    ASSERT_TRUE(play("e5g7"));
    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.position_text(), "8/8/5p2/4P3/8/8/8/8 w");
    EXPECT_FALSE(play("e5d6")) << "after undo the jump must still go on";
    game.to_start();
    EXPECT_FALSE(game.undo());
    EXPECT_EQ(game.moves_text(), "");
    game.to_end();
    EXPECT_EQ(game.moves_text(), "c3e5 e5g7");
    EXPECT_FALSE(game.redo());
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(play("c3b4") == false) << "the capture is compulsory";
    // This is the very hop that redo() would have played, yet playing it anew still discards the
    // recorded e5g7.
    ASSERT_TRUE(play("c3e5"));
    EXPECT_FALSE(game.redo()) << "a hop played from an earlier position drops the later ones";
}

}  // namespace
}  // namespace tornval::checkers
