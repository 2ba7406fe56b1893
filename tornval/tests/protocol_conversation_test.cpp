#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chess_test_position.h"
#include "protocol_engine_process.h"

namespace tornval::testing {
namespace {

using chess::is_legal_in;

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
const std::string AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
const std::string AFTER_E4_E5_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";

// The engine's own move: the "move" line and the position line after it.
struct EngineReply {
    std::string move;
    std::string position;
};

std::optional<EngineReply> read_engine_reply(EngineProcess& engine, std::vector<std::string>* skipped = nullptr) {
    const std::optional<std::string> move = engine.read_until_prefix("move ", skipped);
    if (!move) return std::nullopt;
    const std::optional<std::string> position = engine.read_line();
    if (!position || position->rfind("position ", 0) != 0) return std::nullopt;
    return EngineReply{move->substr(5), position->substr(9)};
}

TEST(ProtocolConversation, HandshakeNamesEngineVersionAndGame) {
    EngineProcess engine;
    const std::optional<std::string> reply = engine.ask("marlivant");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rfind("# tornval ", 0), 0u) << *reply;
    EXPECT_NE(reply->find(TORNVAL_VERSION), std::string::npos) << *reply;
    EXPECT_NE(reply->find("(chess)"), std::string::npos) << *reply;
}

TEST(ProtocolConversation, NewGameStartsFromTheStartingPosition) {
    EngineProcess engine;
    engine.send("force");
    engine.send("e2e4");
    engine.send("new");
    EXPECT_EQ(engine.board(), START);
    EXPECT_EQ(engine.moves(), "");
}

TEST(ProtocolConversation, IllegalMovesGetAnErrorAndChangeNothing) {
    for (const char* move : {"a8e2", "e2e5", "e7e5", "e1g1", "a1a1", "e2e4q"}) {
        EngineProcess engine;
        engine.send("new");
        EXPECT_EQ(engine.read_line(), "# variant chess") << "a new game names its game";
        const std::optional<std::string> reply = engine.ask(move);
        ASSERT_TRUE(reply) << move;
        EXPECT_EQ(*reply, std::string("error (illegal move): ") + move);
        EXPECT_EQ(engine.board(), START) << move;
    }
}

TEST(ProtocolConversation, LegalMoveIsAnsweredByALegalMoveAndItsPosition) {
    EngineProcess engine;
    engine.send("st 1");
    engine.send("new");
    engine.send("e2e4");
    std::vector<std::string> before;
    const std::optional<EngineReply> reply = read_engine_reply(engine, &before);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(is_legal_in(AFTER_E4, reply->move)) << reply->move;
    EXPECT_EQ(reply->position, engine.board());
    EXPECT_NE(reply->position.find(" w "), std::string::npos) << reply->position;
    EXPECT_EQ(engine.moves(), "e2e4 " + reply->move);
    for (const std::string& line : before) {
        EXPECT_EQ(line.front(), '#') << "only comment lines while thinking: " << line;
    }
}

TEST(ProtocolConversation, GoMakesTheEnginePlayTheSideToMove) {
    EngineProcess engine;
    engine.send("st 1");
    engine.send("new");
    engine.send("go");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(is_legal_in(START, reply->move)) << reply->move;
    EXPECT_NE(reply->position.find(" b "), std::string::npos) << reply->position;
}

TEST(ProtocolConversation, ForceModeAcceptsMovesForBothSides) {
    EngineProcess engine;
    engine.send("force");
    engine.send("e2e4");
    engine.send("e7e5");
    EXPECT_EQ(engine.moves(), "e2e4 e7e5");
    EXPECT_EQ(engine.board(), AFTER_E4_E5);
}

TEST(ProtocolConversation, UndoRedoUpAndEndWalkTheHistory) {
    EngineProcess engine;
    engine.send("force");
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) engine.send(move);
    engine.send("undo");
    EXPECT_EQ(engine.board(), AFTER_E4_E5);
    EXPECT_EQ(engine.moves(), "e2e4 e7e5");
    engine.send("redo");
    EXPECT_EQ(engine.board(), AFTER_E4_E5_NF3);
    engine.send("up");
    EXPECT_EQ(engine.board(), START);
    engine.send("end");
    EXPECT_EQ(engine.board(), AFTER_E4_E5_NF3);
    const std::optional<std::string> redo_at_end = engine.ask("redo");
    ASSERT_TRUE(redo_at_end);
    EXPECT_NE(redo_at_end->find("error"), std::string::npos) << *redo_at_end;
    engine.send("up");
    const std::optional<std::string> undo_at_start = engine.ask("undo");
    ASSERT_TRUE(undo_at_start);
    EXPECT_NE(undo_at_start->find("error"), std::string::npos) << *undo_at_start;
}

TEST(ProtocolConversation, AfterUndoRedoUpOrEndTheUsersNextMoveResumesPlay) {
    struct Case {
        std::vector<std::string> navigation;
        std::string position;   // where the navigation leads, after 1.e4 and the engine's reply
        std::string user_move;  // a move for the side to move there
        std::string moves_before_reply;
    };
    const std::vector<Case> cases = {
        {{"undo", "undo"}, START, "d2d4", "d2d4"}, {{"undo"}, AFTER_E4, "e7e5", "e2e4 e7e5"},
        {{"up"}, START, "d2d4", "d2d4"},           {{"undo", "undo", "redo"}, AFTER_E4, "c7c5", "e2e4 c7c5"},
        {{"up", "end"}, "", "d2d4", ""},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        engine.send("st 1");
        engine.send("new");
        engine.send("e2e4");
        const std::optional<EngineReply> first = read_engine_reply(engine);
        ASSERT_TRUE(first);
        const std::size_t lines_after_reply = engine.lines().size();
        for (const std::string& command : c.navigation) engine.send(command);
        const std::string position = engine.board();
        if (!c.position.empty()) {
            EXPECT_EQ(position, c.position);
        }
        for (std::size_t i = lines_after_reply; i < engine.lines().size(); ++i) {
            EXPECT_NE(engine.lines()[i].rfind("move ", 0), 0u)
                << "the engine moved before the user: " << engine.lines()[i];
        }
        const std::size_t lines_before = engine.lines().size();
        engine.send(c.user_move);
        std::vector<std::string> skipped;
        const std::optional<EngineReply> reply = read_engine_reply(engine, &skipped);
        ASSERT_TRUE(reply) << c.navigation.back() << " then " << c.user_move;
        const std::string expected_moves =
            c.moves_before_reply.empty() ? "e2e4 " + first->move + " " + c.user_move : c.moves_before_reply;
        EXPECT_EQ(engine.moves(), expected_moves + " " + reply->move) << "a move from an earlier position drops "
                                                                      << "the moves after it";
        for (std::size_t i = lines_before; i < engine.lines().size(); ++i) {
            EXPECT_EQ(engine.lines()[i].find("error"), std::string::npos) << engine.lines()[i];
        }
    }
}

TEST(ProtocolConversation, AfterForceNavigationLeavesTheUserPlayingBothSides) {
    EngineProcess engine;
    engine.send("force");
    for (const char* move : {"e2e4", "e7e5"}) engine.send(move);
    engine.send("undo");
    engine.send("e7e6");
    engine.send("g1f3");
    EXPECT_EQ(engine.moves(), "e2e4 e7e6 g1f3");
    for (const std::string& line : engine.lines()) {
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

TEST(ProtocolConversation, UserMoveWhileTheEngineThinksIsNotTheUsersTurn) {
    EngineProcess engine;
    engine.send("st 30");
    engine.send("new");
    engine.send("e2e4");
    ASSERT_TRUE(engine.read_until_prefix("# depth"));
    engine.send("e7e5");
    ASSERT_TRUE(engine.read_until_prefix("error"));
    EXPECT_EQ(engine.lines().back(), "error (not your turn): e7e5");
    engine.send("force");
    EXPECT_EQ(engine.board(), AFTER_E4);
}

TEST(ProtocolConversation, ForceStopsTheSearchAtOnceAndNoMoveFollows) {
    EngineProcess engine;
    engine.send("st 30");
    engine.send("new");
    engine.send("e2e4");
    ASSERT_TRUE(engine.read_until_prefix("# depth"));
    // getboard is answered while the engine thinks.
    EXPECT_EQ(engine.board(), AFTER_E4);
    engine.send("force");
    EXPECT_EQ(engine.board(), AFTER_E4);
    EXPECT_EQ(engine.moves(), "e2e4");
    for (const std::string& line : engine.lines()) {
        EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    }
    // In force mode the user now plays black too.
    engine.send("e7e5");
    EXPECT_EQ(engine.moves(), "e2e4 e7e5");
}

TEST(ProtocolConversation, SetboardTakesAFenOrAPlacement) {
    struct Case {
        std::string text;
        std::string position;
    };
    const std::vector<Case> cases = {
        {AFTER_E4_E5_NF3, AFTER_E4_E5_NF3},
        // A placement alone, given to a new game: White moves.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
        {"4k3/8/8/8/8/8/8/R3K2R", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        engine.send("setboard " + c.text);
        EXPECT_EQ(engine.board(), c.position) << c.text;
        EXPECT_EQ(engine.moves(), "") << "a set position is the game's first position";
    }
}

// A copied placement pasted back gives back the position the game was in:
// whose turn it is, the castling rights still held and the move number.
TEST(ProtocolConversation, SetboardWithAPlacementKeepsTheGamesTurn) {
    struct Case {
        std::vector<std::string> moves;
        std::string position;
    };
    const std::vector<Case> cases = {
        {{"d2d4"}, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"},
        {{"e2e4", "e7e5"}, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        // The kings went out and back: the rights they lost stay lost.
        {{"e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8"}, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 4"},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        engine.send("force");
        for (const std::string& move : c.moves) engine.send(move);
        ASSERT_EQ(engine.board().substr(0, engine.board().find(' ')), c.position.substr(0, c.position.find(' ')));
        engine.send("setboard " + c.position.substr(0, c.position.find(' ')));
        EXPECT_EQ(engine.board(), c.position) << c.moves.back();
        EXPECT_EQ(engine.moves(), "");
    }
}

TEST(ProtocolConversation, SetboardRejectsWhatIsNoLegalPosition) {
    for (const char* text :
         {"garbage", "8/8/8/8/8/8/8/8 w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
          "4k3/8/8/8/8/8/8/4K2R x K - 0 1", "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", ""}) {
        EngineProcess engine;
        engine.send("force");
        engine.send("e2e4");
        const std::optional<std::string> reply = engine.ask(std::string("setboard ") + text);
        ASSERT_TRUE(reply) << text;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << text << " -> " << *reply;
        EXPECT_EQ(engine.board(), AFTER_E4) << text;
        EXPECT_EQ(engine.moves(), "e2e4") << text;
    }
}

TEST(ProtocolConversation, UsersMatingMoveEndsTheGameWithResultAndStatus) {
    EngineProcess engine;
    engine.send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.send("a1a8");
    const std::optional<std::string> position = engine.read_line();
    const std::optional<std::string> result = engine.read_line();
    const std::optional<std::string> status = engine.read_line();
    ASSERT_TRUE(position && result && status);
    EXPECT_EQ(*position, "position R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1") << "the final position comes first";
    EXPECT_EQ(*result, "1-0 {White mates}");
    EXPECT_EQ(status->find('/'), std::string::npos) << *status;
    EXPECT_EQ(status->front() == '#', false) << *status;
    const std::optional<std::string> after_end = engine.ask("h2h3");
    ASSERT_TRUE(after_end);
    EXPECT_NE(after_end->find("error"), std::string::npos);
}

TEST(ProtocolConversation, UsersPromotionThatEndsTheGameIsShownBeforeTheResult) {
    EngineProcess engine;
    engine.send("setboard k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    engine.send("e7e8n");
    EXPECT_EQ(engine.read_line(), "position k3N3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(engine.read_line(), "1/2-1/2 {Draw by insufficient material}");
}

TEST(ProtocolConversation, EnginesMatingMoveIsFollowedByResultAndStatus) {
    EngineProcess engine;
    engine.send("st 2");
    engine.send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine.send("go");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->move, "a1a8");
    const std::optional<std::string> result = engine.read_line();
    const std::optional<std::string> status = engine.read_line();
    ASSERT_TRUE(result && status);
    EXPECT_EQ(*result, "1-0 {White mates}");
    EXPECT_EQ(status->find('/'), std::string::npos) << *status;
}

TEST(ProtocolConversation, TimeAndStyleTakeOnlyTheirRanges) {
    EngineProcess engine;
    for (const char* bad : {"st 0", "st 3601", "st x", "st -5", "st", "st 5 5", "style knowledge4", "style knowledge0",
                            "style", "style fast"}) {
        const std::optional<std::string> reply = engine.ask(bad);
        ASSERT_TRUE(reply) << bad;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << bad << " -> " << *reply;
    }
    // Good settings answer nothing: the next line is the position.
    for (const char* good : {"st 1", "st 3600", "style knowledge1", "style knowledge2", "style knowledge3"}) {
        engine.send(good);
        const std::optional<std::string> reply = engine.ask("getboard");
        ASSERT_TRUE(reply) << good;
        EXPECT_EQ(reply->rfind("position ", 0), 0u) << good << " -> " << *reply;
    }
}

TEST(ProtocolConversation, MovetimeTakesOnlyItsRange) {
    EngineProcess engine;
    for (const char* bad : {"movetime 9", "movetime 3600001", "movetime", "movetime 1.5", "movetime -100"}) {
        const std::optional<std::string> reply = engine.ask(bad);
        ASSERT_TRUE(reply) << bad;
        EXPECT_EQ(reply->rfind("error (bad time): movetime", 0), 0u) << bad << " -> " << *reply;
    }
    for (const char* good : {"movetime 10", "movetime 3600000", "movetime 250"}) {
        engine.send(good);
        const std::optional<std::string> reply = engine.ask("getboard");
        ASSERT_TRUE(reply) << good;
        EXPECT_EQ(reply->rfind("position ", 0), 0u) << good << " -> " << *reply;
    }
}

// Under movetime the search's own limit is an hour away: only the clock
// of movetime can end it, in both variants, with a legal move.
TEST(ProtocolConversation, MovetimeEndsTheSearchAndTheMoveIsPlayed) {
    for (const char* variant : {"chess", "checkers"}) {
        EngineProcess engine;
        engine.send(std::string("variant ") + variant);
        engine.send("movetime 200");
        engine.send("go");
        std::vector<std::string> lines;
        const std::optional<std::string> position = engine.read_until_prefix("position ", &lines, 5000);
        ASSERT_TRUE(position) << variant << ": no move within five seconds";
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("move ", 0), 0u) << variant << ": " << lines.back();
        EXPECT_NE(engine.moves(), "") << variant;
    }
}

TEST(ProtocolConversation, HelpListsTheCommandsOnCommentLines) {
    EngineProcess engine;
    engine.send("help");
    engine.send("getboard");
    std::vector<std::string> help;
    ASSERT_TRUE(engine.read_until_prefix("position ", &help));
    ASSERT_GT(help.size(), 10u);
    std::string all;
    for (const std::string& line : help) {
        EXPECT_EQ(line.front(), '#') << line;
        all += line + "\n";
    }
    for (const char* command : {"new", "go", "force", "undo", "redo", "getboard", "getmoves", "setboard", "save",
                                "load", "st N", "movetime N", "style", "perft", "variant", "quit"}) {
        EXPECT_NE(all.find(command), std::string::npos) << command;
    }
}

TEST(ProtocolConversation, PerftCountsFromTheCurrentPosition) {
    EngineProcess engine;
    engine.send("force");
    engine.send("e2e4");
    engine.send("perft 1");
    const std::optional<std::string> one = engine.read_line();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rfind("# perft 1 20 ", 0), 0u) << *one;
    engine.send("up");
    engine.send("perft 3");
    const std::optional<std::string> three = engine.read_line();
    ASSERT_TRUE(three);
    EXPECT_EQ(three->rfind("# perft 3 8902 ", 0), 0u) << *three;
    for (const char* bad : {"perft 0", "perft 99", "perft", "perft x"}) {
        const std::optional<std::string> reply = engine.ask(bad);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->rfind("error", 0), 0u) << bad << " -> " << *reply;
    }
}

}  // namespace
}  // namespace tornval::testing
