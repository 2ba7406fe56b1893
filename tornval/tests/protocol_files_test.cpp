#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "protocol_engine_process.h"
#include "temp_directory.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProtocolFiles, SavedGameLoadsBackWithItsMovesAndPosition) {
    TempDirectory dir;
    const fs::path file = dir.path() / "my game.mvg";
    EngineProcess engine;
    engine.send("force");
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) engine.send(move);
    const std::string position = engine.board();
    engine.send("save " + file.string());
    engine.send("new");
    ASSERT_EQ(engine.board(), START);
    engine.send("load " + file.string());
    EXPECT_EQ(engine.moves(), "e2e4 e7e5 g1f3 b8c6 f1b5");
    EXPECT_EQ(engine.board(), position);
    for (const std::string& line : engine.lines()) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
    const std::string pgn = read_file(file);
    EXPECT_NE(pgn.find("[Event "), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("1. e4 e5 2. Nf3 Nc6 3. Bb5"), std::string::npos) << pgn;
}

TEST(ProtocolFiles, SavedSetPositionLoadsBack) {
    TempDirectory dir;
    const fs::path file = dir.path() / "set.mvg";
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    EngineProcess engine;
    engine.send("setboard " + fen);
    engine.send("force");
    engine.send("e2e4");
    engine.send("save " + file.string());
    engine.send("new");
    engine.send("load " + file.string());
    EXPECT_EQ(engine.moves(), "e2e4");
    EXPECT_EQ(engine.board(), "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
    engine.send("up");
    EXPECT_EQ(engine.board(), fen);
}

TEST(ProtocolFiles, UnreadableFilesGetAnErrorAndChangeNothing) {
    TempDirectory dir;
    const fs::path corrupt = dir.path() / "corrupt.mvg";
    std::ofstream(corrupt) << "[Event \"x\"]\n\n1. e4 e5 2. Qxf7 Kxf7 3. Zz9 *\n";
    const fs::path binary = dir.path() / "binary.mvg";
    std::ofstream(binary, std::ios::binary) << std::string("\x00\xff\x01garbage\n", 11);
    for (const fs::path& file : {corrupt, binary, dir.path() / "missing.mvg", dir.path()}) {
        EngineProcess engine;
        engine.send("force");
        engine.send("d2d4");
        const std::optional<std::string> reply = engine.ask("load " + file.string());
        ASSERT_TRUE(reply) << file;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << file << " -> " << *reply;
        EXPECT_EQ(engine.moves(), "d2d4") << file;
    }
}

TEST(ProtocolFiles, SaveToAnUnwritablePlaceGetsAnError) {
    TempDirectory dir;
    EngineProcess engine;
    for (const fs::path& file : {dir.path() / "no such dir" / "a.mvg", dir.path()}) {
        const std::optional<std::string> reply = engine.ask("save " + file.string());
        ASSERT_TRUE(reply) << file;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << file << " -> " << *reply;
    }
    const std::optional<std::string> no_name = engine.ask("save");
    ASSERT_TRUE(no_name);
    EXPECT_EQ(no_name->rfind("error", 0), 0u) << *no_name;
}

TEST(ProtocolFiles, MissingLastGameAtFirstStartIsOnlyAComment) {
    TempDirectory dir;
    EngineProcess engine(TORNVAL_BINARY, "tornval", dir.path().string());
    const std::optional<std::string> reply = engine.ask("load lastgame.mvg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "# no saved game lastgame.mvg");
    EXPECT_EQ(engine.board(), START);
}

TEST(ProtocolFiles, LastGameSavedAtShutdownIsLoadedAtTheNextStart) {
    TempDirectory dir;
    std::string position;
    {
        EngineProcess first(TORNVAL_BINARY, "tornval", dir.path().string());
        first.send("force");
        first.send("c2c4");
        position = first.board();
        first.send("save lastgame.mvg");
        first.send("quit");
        ASSERT_EQ(first.wait_exit(), std::optional<int>(0));
    }
    EngineProcess second(TORNVAL_BINARY, "tornval", dir.path().string());
    second.send("load lastgame.mvg");
    EXPECT_EQ(second.board(), position);
    EXPECT_EQ(second.moves(), "c2c4");
}

}  // namespace
}  // namespace tornval::testing
