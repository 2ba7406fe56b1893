#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "protocol_engine_process.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

const std::string CHESS_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string chess_program() { return TORNVAL_BINARY; }
std::string checkers_program() { return (fs::path(TORNVAL_BINARY).parent_path() / "tornval-checkers").string(); }

// Engines started as Marlivant starts them, in an engine folder they may
// write, with a data folder of their own so that no real saved game counts.
class LastGame : public ::testing::Test {
protected:
    [[nodiscard]] EngineProcess start(const std::string& program) const {
        return EngineProcess(program, program, engine_dir.path().string());
    }

    // One run as Marlivant makes it: the last game loaded, moves played by
    // hand, the last game saved, quit. The lines the load answered.
    std::vector<std::string> play_session(const std::string& program, const std::vector<std::string>& moves) {
        EngineProcess engine = start(program);
        std::vector<std::string> replies;
        engine.send("load lastgame.mvg");
        engine.send("getboard");
        engine.read_until_prefix("position ", &replies);
        engine.send("force");
        for (const std::string& move : moves) engine.send(move);
        engine.send("save lastgame.mvg");
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
        return replies;
    }

    // The moves a new run of program resumes with.
    std::string resumed_moves(const std::string& program) {
        EngineProcess engine = start(program);
        engine.send("load lastgame.mvg");
        return engine.moves();
    }

    TemporaryDirectory engine_dir;
    TemporaryDirectory data_home;
    const ScopedEnvironment data_variable{"XDG_DATA_HOME", data_home.path().c_str()};
};

// Started in its own folder, as Marlivant starts it: a build's tornval keeps
// its last game there, an installed one (no build marker beside it) in its
// data folder, even when its folder could be written (--prefix ~/.local).
TEST_F(LastGame, OnlyABuildKeepsItsLastGameBesideItself) {
    for (const bool build : {true, false}) {
        SCOPED_TRACE(build ? "a build" : "an installed copy");
        const TemporaryDirectory bin;
        const TemporaryDirectory data;
        const ScopedEnvironment data_variable("XDG_DATA_HOME", data.path().c_str());
        fs::copy_file(TORNVAL_BINARY, bin / "tornval");
        fs::create_symlink("tornval", bin / "tornval-checkers");
        if (build) write_whole_file(bin / MARLIVANT_BUILD_FOLDER_MARKER, "");
        for (const char* name : {"tornval", "tornval-checkers"}) {
            const std::string program = bin / name;
            {
                EngineProcess engine(program, program, bin.path().string());
                engine.send("force");
                engine.send(std::string(name) == "tornval" ? "e2e4" : "c3d4");
                engine.send("save lastgame.mvg");
                engine.send("quit");
                ASSERT_EQ(engine.wait_exit(), std::optional<int>(0));
            }
            EngineProcess engine(program, program, bin.path().string());
            engine.send("load lastgame.mvg");
            EXPECT_EQ(engine.moves(), std::string(name) == "tornval" ? "e2e4" : "c3d4") << name;
        }
        const std::vector<std::string> beside = {"lastgame-checkers.mvg", "lastgame.mvg"};
        std::vector<std::string> in_bin;
        std::vector<std::string> in_data;
        for (const auto& entry : fs::directory_iterator(bin.path()))
            if (entry.path().extension() == ".mvg") in_bin.push_back(entry.path().filename().string());
        if (fs::exists(data / "tornval"))
            for (const auto& entry : fs::directory_iterator(data / "tornval"))
                in_data.push_back(entry.path().filename().string());
        std::sort(in_bin.begin(), in_bin.end());
        std::sort(in_data.begin(), in_data.end());
        EXPECT_EQ(in_bin, build ? beside : std::vector<std::string>{});
        EXPECT_EQ(in_data, build ? std::vector<std::string>{} : beside);
    }
}

TEST_F(LastGame, ChessThenCheckersThenChessEachResumeTheirOwnGame) {
    play_session(chess_program(), {"e2e4"});
    const std::vector<std::string> first_checkers = play_session(checkers_program(), {"c3d4"});
    EXPECT_EQ(first_checkers, std::vector<std::string>{"# no saved game lastgame-checkers.mvg"})
        << "checkers must not start on the chess game";
    play_session(chess_program(), {"e7e5"});
    play_session(checkers_program(), {"f6e5"});

    EXPECT_EQ(resumed_moves(chess_program()), "e2e4 e7e5");
    EXPECT_EQ(resumed_moves(checkers_program()), "c3d4 f6e5");
    EngineProcess chess = start(chess_program());
    chess.send("load lastgame.mvg");
    EXPECT_EQ(chess.read_line(), "# variant chess") << "a loaded game names its game";
    const std::optional<std::string> name = chess.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(chess)"), std::string::npos) << *name;
}

// lastgame.mvg of an earlier version, holding a checkers game; the
// parameter is the engine that loads the last game first.
class SharedLastGame : public LastGame, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EngineProcess checkers = start(checkers_program());
        checkers.send("force");
        checkers.send("c3d4");
        checkers.send("save " + (engine_dir / "lastgame.mvg"));
        ASSERT_EQ(checkers.moves(), "c3d4");
    }

    // The bridge to a UCI engine, which plays chess; no engine is needed to load and save.
    [[nodiscard]] EngineProcess start_bridge() const {
        return EngineProcess(TORNVAL_BINARY, "tornval", engine_dir.path().string(),
                             {"--uci-engine", (engine_dir / "no-such-engine")});
    }
};

TEST_P(SharedLastGame, HoldingCheckersMovesToCheckersAndChessStartsFresh) {
    if (GetParam() != "checkers") {
        EngineProcess chess = GetParam() == "bridge" ? start_bridge() : start(chess_program());
        std::vector<std::string> replies;
        chess.send("load lastgame.mvg");
        chess.send("marlivant");
        chess.read_until_prefix("# tornval", &replies);
        ASSERT_FALSE(replies.empty());
        EXPECT_NE(replies.back().find("moved to lastgame-checkers.mvg"), std::string::npos) << replies.back();
        EXPECT_EQ(chess.board(), CHESS_START);
        chess.send("force");
        chess.send("e2e4");
        chess.send("save lastgame.mvg");
        ASSERT_EQ(chess.moves(), "e2e4");
    }
    EXPECT_EQ(resumed_moves(checkers_program()), "c3d4");
    EXPECT_TRUE(fs::is_regular_file(engine_dir / "lastgame-checkers.mvg"));
    EXPECT_EQ(resumed_moves(chess_program()), GetParam() == "checkers" ? "" : "e2e4");
}

INSTANTIATE_TEST_SUITE_P(FirstToLoad, SharedLastGame, ::testing::Values("chess", "checkers", "bridge"));

TEST_F(LastGame, OtherGamesFileInCheckersPlaceIsLeftAndTheVariantStays) {
    // Saved there by hand: a chess game under checkers' name.
    {
        EngineProcess chess = start(chess_program());
        chess.send("force");
        chess.send("d2d4");
        chess.send("save " + (engine_dir / "lastgame-checkers.mvg"));
        ASSERT_EQ(chess.moves(), "d2d4");
    }
    EngineProcess checkers = start(checkers_program());
    const std::optional<std::string> reply = checkers.ask("load lastgame.mvg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rfind("# ", 0), 0u) << *reply;
    const std::optional<std::string> name = checkers.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(checkers)"), std::string::npos) << *name;
    EXPECT_EQ(checkers.moves(), "");
}

TEST_F(LastGame, HandLoadedFileOfTheOtherGameStillSwitchesEvenUnderTheLastGamesName) {
    play_session(chess_program(), {"e2e4"});
    // A path with a folder is the user's choice, though it names lastgame.mvg.
    EngineProcess checkers = start(checkers_program());
    checkers.send("load " + (engine_dir / "lastgame.mvg"));
    EXPECT_EQ(checkers.moves(), "e2e4");
    const std::optional<std::string> name = checkers.ask("marlivant");
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("(chess)"), std::string::npos) << *name;
    // Saving the last game now keeps the chess game in chess's file.
    checkers.send("force");
    checkers.send("e7e5");
    checkers.send("save lastgame.mvg");
    checkers.send("quit");
    ASSERT_EQ(checkers.wait_exit(), std::optional<int>(0));
    EXPECT_EQ(resumed_moves(chess_program()), "e2e4 e7e5");
    EXPECT_FALSE(fs::exists(engine_dir / "lastgame-checkers.mvg"));
}

}  // namespace
}  // namespace tornval::testing
