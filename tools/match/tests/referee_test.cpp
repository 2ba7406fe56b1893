/*
 * Plays moves through the referee for chess and checkers and checks what it accepts, refuses and
 * lists. A move is a list of steps: a single one in chess, and one per hop in a checkers jump. The
 * tests compare the position text before and after a refusal, since a refused move must leave the
 * referee usable from the same position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "referee.h"

namespace match {
namespace {

// Uses an expectation because a fatal assertion cannot return from a function with a result. A
// position that is refused therefore marks the test as failed, but the referee is still handed
// back.
Referee referee_at(const std::string& variant, const std::string& position) {
    Referee referee(variant);
    std::string error;
    EXPECT_TRUE(referee.set_start(position, error)) << position << ": " << error;
    return referee;
}

// The refused lists are an impossible pawn move, no move at all, two moves in one call, text that
// is no move, and a move of Black's pawn on White's turn.
TEST(Referee, RefusedMovesChangeNothing) {
    Referee chess = referee_at("chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::string start = chess.position_text();
    std::string error;
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"e2e5"}, {}, {"e2e4", "e7e5"}, {"xx"}, {"e7e5"}}) {
        EXPECT_FALSE(chess.play(bad, error)) << (bad.empty() ? "no move" : bad[0]);
        EXPECT_EQ(chess.position_text(), start);
        EXPECT_EQ(chess.plies(), 0);
    }
    // The same referee must still accept a legal move after all those refusals.
    EXPECT_TRUE(chess.play({"e2e4"}, error)) << error;
    EXPECT_EQ(chess.plies(), 1);
    EXPECT_EQ(chess.moves(), std::vector<std::string>{"e2e4"});
}

// White's man on c3 must take d4 and then f6: one hop alone is an
// unfinished move, and a hop after the jump is over belongs to no one.
TEST(Referee, CheckersMoveIsOneWholeJump) {
    Referee checkers = referee_at("checkers", "8/8/5p2/8/3p4/2P5/8/6P1 w");
    const std::string start = checkers.position_text();
    std::string error;
    EXPECT_FALSE(checkers.play({"c3e5"}, error));
    EXPECT_EQ(error, "a jump left unfinished");
    EXPECT_EQ(checkers.position_text(), start);
    EXPECT_FALSE(checkers.play({"c3e5", "e5g7", "g1h2"}, error));
    EXPECT_EQ(checkers.position_text(), start);
    // The man on g1 could step to h2 if no jump were on the board.
    EXPECT_FALSE(checkers.play({"g1h2"}, error)) << "a capture is compulsory";
    EXPECT_TRUE(checkers.play({"c3e5", "e5g7"}, error)) << error;
    // Two hops count as one ply, while the move list keeps each hop as its own entry.
    EXPECT_EQ(checkers.plies(), 1);
    EXPECT_EQ(checkers.moves(), (std::vector<std::string>{"c3e5", "e5g7"}));
    // The jump took d4 and f6, Black's only men, so White has won.
    EXPECT_TRUE(checkers.end().over);
    EXPECT_EQ(checkers.end().result_line.substr(0, 3), "1-0");
}

TEST(Referee, ListsEveryLegalMoveAsWholeMoves) {
    const Referee chess = referee_at("chess", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Sixteen pawn moves and four knight moves.
    EXPECT_EQ(chess.legal_moves().size(), 20u);
    const Referee checkers = referee_at("checkers", "8/8/5p2/8/3p4/2P5/8/6P1 w");
    // The jump is listed once with both hops, and the step from g1 is left out because capturing
    // is compulsory.
    EXPECT_EQ(checkers.legal_moves(), (std::vector<std::vector<std::string>>{{"c3e5", "e5g7"}}));
}

}  // namespace
}  // namespace match
