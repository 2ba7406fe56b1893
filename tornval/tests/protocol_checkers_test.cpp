#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checkers/checkers_game.h"
#include "protocol_engine_process.h"
#include "support/temporary_directory.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

const std::string CHESS_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string checkers_start() {
    checkers::CheckersGame game;
    game.new_game();
    return game.position_text();
}

// The program under its second name, which plays checkers.
std::string checkers_program() { return (fs::path(TORNVAL_BINARY).parent_path() / "tornval-checkers").string(); }

TEST(ProtocolCheckers, VariantCommandSwitchesTheGameBothWays) {
    EngineProcess engine;
    engine.send("force");
    engine.send("e2e4");
    engine.send("variant checkers");
    EXPECT_EQ(engine.board(), checkers_start());
    EXPECT_EQ(engine.moves(), "");
    const std::optional<std::string> name = engine.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(checkers)"), std::string::npos) << *name;
    engine.send("variant chess");
    EXPECT_EQ(engine.board(), CHESS_START);
}

// The board draws the game the engine names: at the handshake, after a new
// game, a change of variant and every load, also one that changes the game.
TEST(ProtocolCheckers, TheEngineNamesTheGameItPlaysWheneverItMayHaveChanged) {
    const TemporaryDirectory folder;
    const std::string chess_file = (folder.path() / "chess.pgn").string();
    const std::string checkers_file = (folder.path() / "checkers.pdn").string();
    EngineProcess chess;
    EngineProcess checkers(checkers_program(), checkers_program());
    for (auto [engine, variant] : {std::pair{&chess, "chess"}, std::pair{&checkers, "checkers"}}) {
        engine->send("marlivant");
        EXPECT_EQ(engine->read_line()->rfind("# tornval ", 0), 0u) << variant;
        EXPECT_EQ(engine->read_line(), std::string("# variant ") + variant);
        EXPECT_EQ(engine->ask("new"), std::string("# variant ") + variant);
    }
    for (EngineProcess* engine : {&chess, &checkers}) engine->send("force");
    chess.send("e2e4");
    chess.send("save " + chess_file);
    checkers.send("c3d4");
    checkers.send("save " + checkers_file);
    ASSERT_EQ(chess.moves(), "e2e4");
    ASSERT_EQ(checkers.moves(), "c3d4");

    EXPECT_EQ(chess.ask("load " + chess_file), "# variant chess") << "the same game";
    EXPECT_EQ(chess.ask("load " + checkers_file), "# variant checkers") << "the other game";
    EXPECT_EQ(checkers.ask("load " + chess_file), "# variant chess");
    EXPECT_EQ(checkers.ask("variant checkers"), "# variant checkers");
    EXPECT_EQ(checkers.ask("load /no/such/file.pdn")->rfind("error (cannot load)", 0), 0u) << "a refused load";
}

TEST(ProtocolCheckers, UnknownVariantGetsAnErrorAndKeepsTheGame) {
    EngineProcess engine;
    engine.send("force");
    engine.send("e2e4");
    for (const char* name : {"variant go", "variant", "variant Checkers"}) {
        const std::optional<std::string> reply = engine.ask(name);
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << name << " -> " << *reply;
    }
    EXPECT_EQ(engine.moves(), "e2e4");
}

TEST(ProtocolCheckers, SecondProgramNamePlaysCheckers) {
    EngineProcess engine(checkers_program(), checkers_program());
    const std::optional<std::string> name = engine.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(checkers)"), std::string::npos) << *name;
    EXPECT_EQ(engine.board(), checkers_start());
}

TEST(ProtocolCheckers, UserMoveIsAnsweredByTheEnginesWholeMoveAndItsPosition) {
    EngineProcess engine(checkers_program(), checkers_program());
    engine.send("st 1");
    engine.send("new");
    EXPECT_EQ(engine.read_line(), "# variant checkers") << "a new game names its game";
    const std::optional<std::string> illegal = engine.ask("c3c4");
    ASSERT_TRUE(illegal);
    EXPECT_EQ(*illegal, "error (illegal move): c3c4");
    engine.send("c3d4");
    std::vector<std::string> hops;
    std::optional<std::string> line;
    while ((line = engine.read_line()) && line->rfind("position ", 0) != 0) {
        if (line->rfind("move ", 0) == 0) hops.push_back(line->substr(5));
    }
    ASSERT_TRUE(line) << "no position after the engine's move";
    ASSERT_FALSE(hops.empty());
    // The engine's hops replayed on our own copy reach the same position.
    checkers::CheckersGame game;
    game.new_game();
    std::string error;
    ASSERT_TRUE(game.play_move("c3d4", error)) << error;
    for (const std::string& hop : hops) {
        ASSERT_TRUE(game.play_move(hop, error)) << hop << ": " << error;
    }
    EXPECT_EQ(line->substr(9), game.position_text());
    EXPECT_EQ(game.side_to_move(), 0) << "the user moves next";
}

TEST(ProtocolCheckers, LoadingACheckersGameSwitchesAChessEngine) {
    const TemporaryDirectory directory;
    const fs::path file = directory.path() / "draughts.mvg";
    std::string position;
    {
        EngineProcess checkers(checkers_program(), checkers_program());
        checkers.send("force");
        checkers.send("c3d4");
        checkers.send("f6e5");
        position = checkers.board();
        checkers.send("save " + file.string());
        checkers.send("quit");
        ASSERT_EQ(checkers.wait_exit(), std::optional<int>(0));
    }
    EngineProcess chess;
    chess.send("load " + file.string());
    EXPECT_EQ(chess.board(), position);
    EXPECT_EQ(chess.moves(), "c3d4 f6e5");
    const std::optional<std::string> name = chess.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(checkers)"), std::string::npos) << *name;
}

}  // namespace
}  // namespace tornval::testing
