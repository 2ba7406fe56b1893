#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/chess_game.h"
#include "chess/movegen.h"
#include "chess/position.h"
#include "chess_test_position.h"

namespace tornval::chess {
namespace {

// Plays the moves; false at the first one refused.
bool play(ChessGame& game, const std::vector<std::string>& moves) {
    for (const std::string& move : moves) {
        std::string error;
        if (!game.play_move(move, error)) {
            ADD_FAILURE() << move << ": " << error;
            return false;
        }
    }
    return true;
}

struct LegalityCase {
    const char* fen;
    const char* move;
    bool legal;
};

const LegalityCase CASTLING_CASES[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", true},
    // Out of check.
    {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
    {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},
    // Through an attacked square.
    {"4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
    {"4k3/3r4/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},
    // Into check.
    {"4k3/6r1/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
    {"4k3/2r5/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},
    // b1 may be attacked: the king never crosses it.
    {"4k3/1r6/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},
    // Blocked, or the right is gone.
    {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1c1", false},
    {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "e1g1", false},
    // En passant: allowed, and refused when it uncovers the king.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", true},
    {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", "e4d3", false},
    {"B7/8/8/8/3Pp3/8/8/4K2k b - d3 0 1", "e4d3", false},
    // A pinned piece may move along its pin only.
    {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},
    {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false},
    // Garbage is no move.
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e1", false},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", false},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2xx", false},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "i1i2", false},
};

TEST(ChessRules, CastlingEnPassantAndPinsFollowTheRules) {
    for (const LegalityCase& c : CASTLING_CASES) {
        const Position pos = position_of(c.fen);
        EXPECT_EQ(parse_uci_move(pos, c.move).has_value(), c.legal) << c.fen << " " << c.move;
    }
}

TEST(ChessRules, CastlingMovesTheRookAndDropsRights) {
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", error)) << error;
    ASSERT_TRUE(play(game, {"e1g1", "e8c8"}));
    EXPECT_EQ(game.position_text(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
}

TEST(ChessRules, EnPassantRemovesThePassedPawn) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"e2e4", "a7a6", "e4e5", "d7d5"}));
    EXPECT_EQ(game.position_text(), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
    ASSERT_TRUE(play(game, {"e5d6"}));
    EXPECT_EQ(game.position_text(), "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");
}

TEST(ChessRules, EnPassantSquareShownOnlyWhenACaptureIsPossible) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"e2e4"}));
    EXPECT_EQ(game.position_text(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

TEST(ChessRules, FourCharacterPromotionMakesAQueenFiveChooses) {
    const struct {
        const char* move;
        const char* fen_after;
    } cases[] = {
        {"e7e8", "4Q3/8/8/8/8/8/k7/2K5 b - - 0 1"},  {"e7e8q", "4Q3/8/8/8/8/8/k7/2K5 b - - 0 1"},
        {"e7e8n", "4N3/8/8/8/8/8/k7/2K5 b - - 0 1"}, {"e7e8b", "4B3/8/8/8/8/8/k7/2K5 b - - 0 1"},
        {"e7e8r", "4R3/8/8/8/8/8/k7/2K5 b - - 0 1"},
    };
    for (const auto& c : cases) {
        ChessGame game;
        std::string error;
        ASSERT_TRUE(game.set_position("8/4P3/8/8/8/8/k7/2K5 w - - 0 1", error)) << error;
        ASSERT_TRUE(game.play_move(c.move, error)) << c.move << ": " << error;
        EXPECT_EQ(game.position_text(), c.fen_after) << c.move;
    }
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("8/4P3/8/8/8/8/k7/2K5 w - - 0 1", error));
    for (const char* bad : {"e7e8k", "e7e8p", "e2e4n", "e7e8x"}) {
        EXPECT_FALSE(game.play_move(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(game.position_text(), "8/4P3/8/8/8/8/k7/2K5 w - - 0 1");
}

struct EndCase {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;
    const char* result_line;  // empty when the game goes on
    const char* status_line;
};

const std::string START(START_FEN);

const EndCase END_CASES[] = {
    {"FoolsMate", START.c_str(), {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1 {Black mates}", "Checkmate: Black wins"},
    {"ScholarsMate",
     START.c_str(),
     {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"},
     "1-0 {White mates}",
     "Checkmate: White wins"},
    {"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, "1/2-1/2 {Stalemate}", "Stalemate: draw"},
    {"FiftyMovesReached",
     "7k/8/8/8/8/8/R7/K7 w - - 99 80",
     {"a2a3"},
     "1/2-1/2 {Draw by fifty move rule}",
     "Draw by the fifty-move rule"},
    {"FiftyMovesNotYet", "7k/8/8/8/8/8/R7/K7 w - - 98 80", {"a2a3"}, "", ""},
    {"MateOnTheHundredthPlyIsMate",
     "7k/8/6K1/8/8/8/8/R7 w - - 99 80",
     {"a1a8"},
     "1-0 {White mates}",
     "Checkmate: White wins"},
    {"CaptureResetsTheFiftyMoveCount", "7k/8/8/8/8/8/r7/KR6 w - - 99 80", {"a1a2"}, "", ""},
    {"KingAgainstKing",
     "8/8/8/4k3/8/8/8/4K3 w - - 0 1",
     {},
     "1/2-1/2 {Draw by insufficient material}",
     "Draw by insufficient material"},
    {"KnightAgainstKing",
     "8/8/8/4k3/8/8/8/4KN2 w - - 0 1",
     {},
     "1/2-1/2 {Draw by insufficient material}",
     "Draw by insufficient material"},
    {"BishopsOnOneColour",
     "8/8/8/2b1k3/8/8/8/2B1K3 w - - 0 1",
     {},
     "1/2-1/2 {Draw by insufficient material}",
     "Draw by insufficient material"},
    {"BishopsOnBothColoursPlayOn", "8/8/8/2b1k3/8/8/8/3BK3 w - - 0 1", {}, "", ""},
    {"TwoKnightsPlayOn", "8/8/8/2n1k3/8/8/8/3NK3 w - - 0 1", {}, "", ""},
    {"PawnPlaysOn", "8/8/8/4k3/8/8/P7/4K3 w - - 0 1", {}, "", ""},
    {"ThirdRepetition",
     START.c_str(),
     {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
     "1/2-1/2 {Draw by repetition}",
     "Draw by repetition"},
    {"SecondRepetitionPlaysOn", START.c_str(), {"g1f3", "g8f6", "f3g1", "f6g8"}, "", ""},
    {"RepetitionOfASetPosition",
     "4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
     {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"},
     "1/2-1/2 {Draw by repetition}",
     "Draw by repetition"},
    // The rook's castling right differs between the first and later visits.
    {"LostCastlingRightMakesADifferentPosition",
     "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
     {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"},
     "",
     ""},
};

class GameEndTable : public testing::TestWithParam<EndCase> {};

TEST_P(GameEndTable, DetectsTheEnd) {
    const EndCase& c = GetParam();
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.set_position(c.fen, error)) << error;
    ASSERT_TRUE(play(game, c.moves));
    const GameEnd end = game.game_end();
    EXPECT_EQ(end.over, std::string(c.result_line) != "");
    EXPECT_EQ(end.result_line, c.result_line);
    EXPECT_EQ(end.status_line, c.status_line);
    EXPECT_EQ(end.status_line.find('/'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Endings, GameEndTable, testing::ValuesIn(END_CASES),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(ChessGameHistory, UndoAfterRepetitionEndsTheDraw) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}));
    ASSERT_TRUE(game.game_end().over);
    ASSERT_TRUE(game.undo());
    EXPECT_FALSE(game.game_end().over);
    ASSERT_TRUE(game.redo());
    EXPECT_TRUE(game.game_end().over);
}

TEST(ChessGameHistory, CursorMovesAndANewMoveDropsTheRest) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"e2e4", "e7e5", "g1f3"}));
    EXPECT_EQ(game.moves_text(), "e2e4 e7e5 g1f3");
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.moves_text(), "e2e4");
    EXPECT_EQ(game.side_to_move(), 1);
    game.to_end();
    EXPECT_EQ(game.moves_text(), "e2e4 e7e5 g1f3");
    EXPECT_FALSE(game.redo());
    game.to_start();
    EXPECT_EQ(game.moves_text(), "");
    EXPECT_EQ(game.position_text(), START_FEN);
    EXPECT_FALSE(game.undo());
    ASSERT_TRUE(game.redo());
    ASSERT_TRUE(play(game, {"c7c5"}));
    EXPECT_EQ(game.moves_text(), "e2e4 c7c5");
    EXPECT_FALSE(game.redo());
    EXPECT_EQ(game.position_text(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

TEST(ChessGameHistory, IllegalMoveChangesNothing) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"e2e4"}));
    std::string error;
    for (const char* bad : {"a8e2", "e7e4", "e2e4", "", "e7e5e7e5", "\xff\xfe\x01\x02"}) {
        EXPECT_FALSE(game.play_move(bad, error)) << bad;
        EXPECT_NE(error.find("illegal move"), std::string::npos) << error;
    }
    EXPECT_EQ(game.moves_text(), "e2e4");
}

TEST(Fen, RoundTripsExactly) {
    for (const char* fen : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
             "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b Kq d3 0 3",
             "8/8/8/8/8/8/8/K6k b - - 57 123",
         }) {
        EXPECT_EQ(position_of(fen).fen(), fen);
    }
}

// Found by the fuzz properties: a move from the largest counters a FEN may
// give made a FEN the engine itself could not read back.
TEST(Fen, CountersAtTheirLargestStayThereAndReadBack) {
    Position pos = position_of("4k3/8/8/8/8/8/8/4K2R b - - 10000 100000");
    const std::string before = pos.fen();
    const auto move = parse_uci_move(pos, "e8d8");
    ASSERT_TRUE(move);
    pos.make_move(*move);
    EXPECT_EQ(pos.fen(), "3k4/8/8/8/8/8/8/4K2R w - - 10000 100000");
    EXPECT_EQ(position_of(pos.fen()).fen(), pos.fen());
    pos.unmake_move(*move);
    EXPECT_EQ(pos.fen(), before);
    pos.make_null_move();
    EXPECT_EQ(position_of(pos.fen()).fen(), pos.fen());
    pos.unmake_null_move();
    EXPECT_EQ(pos.fen(), before);
}

TEST(Fen, MissingCountersDefaultToZeroAndOne) {
    EXPECT_EQ(position_of("4k3/8/8/8/8/8/8/4K3 b - -").fen(), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
}

TEST(Fen, ImpossiblePositionsAndMalformedTextAreRejected) {
    for (const char* fen : {
             "",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
             "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq - 0 1",
             "4k3/8/8/8/8/8/4R3/5K2 w - - 0 1",
             "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
             "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
             "4k3/8/8/8/8/8/8/4K3 w K - 0 1",
             "4k3/8/8/8/8/8/8/R3K2R w KQk - 0 1",
             "4k3/8/8/8/8/8/8/R3K2R w KK - 0 1",
             "4k3/8/8/8/8/8/8/R3K2R w KX - 0 1",
             "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1",
             "4k3/8/8/8/4P3/8/8/4K3 b - e4 0 1",
             "4k3/8/8/8/4P3/8/8/4K3 b - e9 0 1",
             "4k3/8/8/8/8/8/8/4K3 w - - -1 1",
             "4k3/8/8/8/8/8/8/4K3 w - - x 1",
             "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
             "4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",
             "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 1",
             "\x01\x02\xff/8/8/8/8/8/8/8 w - - 0 1",
         }) {
        std::string error;
        EXPECT_FALSE(Position::from_fen(fen, error).has_value()) << fen;
        EXPECT_FALSE(error.empty()) << fen;
    }
}

// A new game's placement alone: White moves, castling where king and rook stand at home.
TEST(SetPosition, BarePlacementGivesWhiteTheMoveAndHomeCastling) {
    const struct {
        const char* placement;
        const char* fen;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"1r2k2r/8/8/8/8/8/8/R3K1R1", "1r2k2r/8/8/8/8/8/8/R3K1R1 w Qk - 0 1"},
        {"4k3/8/8/8/8/8/8/R2K3R", "4k3/8/8/8/8/8/8/R2K3R w - - 0 1"},
        {"  4k3/8/8/8/8/8/8/4K3  ", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const auto& c : cases) {
        ChessGame game;
        std::string error;
        ASSERT_TRUE(game.set_position(c.placement, error)) << c.placement << ": " << error;
        EXPECT_EQ(game.position_text(), c.fen);
        EXPECT_EQ(game.moves_text(), "");
    }
}

// A placement alone takes the rest from the game it replaces.
TEST(SetPosition, BarePlacementKeepsTheGamesTurnRightsAndMoveNumber) {
    const struct {
        std::vector<std::string> moves;
        const char* placement;
        const char* fen;
    } cases[] = {
        {{"d2d4"},
         "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR",
         "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"},
        // No en passant square, though d5 was just played.
        {{"e2e4", "g8f6", "e4e5", "d7d5"},
         "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR",
         "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"},
        // Rights lost by a king's walk stay lost although it came home.
        {{"e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8"},
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 4"},
        // Rights kept only where king and rook still stand at home; the
        // fifty-move count starts afresh.
        {{"g1f3"},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK3",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK3 b Qkq - 0 1"},
        // Black to move would leave White in check: White moves.
        {{"d2d4"}, "4k3/8/8/8/8/8/4r3/4K3", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"},
        // White to move would leave Black in check: Black moves.
        {{}, "4k3/8/8/8/8/8/4R3/4K3", "4k3/8/8/8/8/8/4R3/4K3 b - - 0 1"},
    };
    for (const auto& c : cases) {
        ChessGame game;
        ASSERT_TRUE(play(game, c.moves));
        std::string error;
        ASSERT_TRUE(game.set_position(c.placement, error)) << c.placement << ": " << error;
        EXPECT_EQ(game.position_text(), c.fen);
        EXPECT_EQ(game.moves_text(), "");
    }
}

TEST(SetPosition, RejectedTextChangesNothing) {
    ChessGame game;
    ASSERT_TRUE(play(game, {"e2e4", "e7e5"}));
    const std::string fen = game.position_text();
    for (const char* bad :
         {"", "   ", "hello", "4k2R/8/8/8/8/8/8/r3K3", "4k3/8/8/8/8/8/4R3/4K3 x", "8/8/8/8/8/8/8/8"}) {
        std::string error;
        EXPECT_FALSE(game.set_position(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(game.position_text(), fen);
        EXPECT_EQ(game.moves_text(), "e2e4 e7e5");
    }
}

TEST(SetPosition, MovesTextStartsAtTheSetPosition) {
    ChessGame game;
    std::string error;
    ASSERT_TRUE(game.set_position("4k3/8/8/8/8/8/8/4K2R w K - 0 1", error));
    ASSERT_TRUE(play(game, {"e1g1", "e8d7"}));
    EXPECT_EQ(game.moves_text(), "e1g1 e8d7");
}

TEST(StaticExchange, WinsAndLossesAreJudged) {
    const struct {
        const char* fen;
        const char* move;
        int threshold;
        bool expected;
    } cases[] = {
        // Pawn takes an undefended knight.
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300, true},
        // Queen takes a pawn defended by a pawn: loses the queen.
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, false},
        // Rook takes a defended rook: an even trade.
        {"3rk3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, true},
        {"3rk3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 1, false},
        // A quiet move to an attacked square loses the piece.
        {"4k3/8/8/8/2p5/8/3N4/4K3 w - - 0 1", "d2b3", -100, false},
    };
    for (const auto& c : cases) {
        const Position pos = position_of(c.fen);
        const auto move = parse_uci_move(pos, c.move);
        ASSERT_TRUE(move) << c.move;
        EXPECT_EQ(pos.see_ge(*move, c.threshold), c.expected) << c.fen << " " << c.move << " " << c.threshold;
    }
}

}  // namespace
}  // namespace tornval::chess
