/*
 * Checks saving and loading of games by running the built engine as a child process and looking at
 * its replies, the files it writes and the folders it picks. Commands are answered in order, so a
 * reply to getboard or getmoves also shows that the save or load sent before it is done. The
 * last-game tests steer the choice between the engine's folder and the data folder through the
 * working directory, XDG_DATA_HOME and folder permissions, which must be set before the engine
 * starts. Root ignores such permissions, so under root those tests run the engine as another user.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "common/game_file.h"
#include "common/user_name.h"
#include "protocol_engine_process.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(ProtocolFiles, SavedGameLoadsBackWithItsMovesAndPosition) {
    TemporaryDirectory dir;
    // The space in the name checks that save and load take the rest of the line as the file name.
    const fs::path file = dir.path() / "my game.mvg";
    EngineProcess engine;
    // In force mode the engine plays no move of its own, so the game holds just the five moves
    // below.
    engine.send("force");
    for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) engine.send(move);
    const std::string position = engine.board();
    engine.send("save " + file.string());
    engine.send("new");
    // Shows that the game is gone before the load, so the moves and the board below can only come
    // from the file.
    ASSERT_EQ(engine.board(), START);
    engine.send("load " + file.string());
    EXPECT_EQ(engine.moves(), "e2e4 e7e5 g1f3 b8c6 f1b5");
    EXPECT_EQ(engine.board(), position);
    // Covers lines that board() and moves() read past while looking for their own reply, since
    // each line read is kept.
    for (const std::string& line : engine.lines()) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
    const std::string pgn = read_whole_file(file);
    EXPECT_NE(pgn.find("[Event "), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("1. e4 e5 2. Nf3 Nc6 3. Bb5"), std::string::npos) << pgn;
}

TEST(ProtocolFiles, SavedSetPositionLoadsBack) {
    TemporaryDirectory dir;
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
    // Taking the move back must lead to the set position, which shows that the file keeps the
    // start and not only the final board.
    engine.send("up");
    EXPECT_EQ(engine.board(), fen);
}

TEST(ProtocolFiles, UnreadableFilesGetAnErrorAndChangeNothing) {
    TemporaryDirectory dir;
    const fs::path corrupt = dir.path() / "corrupt.mvg";
    // The first pair of moves is legal, but no queen can take on f7 at move 2. The engine must not
    // keep e4 e5 from such a file, so its moves have to read d2d4 afterwards.
    std::ofstream(corrupt) << "[Event \"x\"]\n\n1. e4 e5 2. Qxf7 Kxf7 3. Zz9 *\n";
    const fs::path binary = dir.path() / "binary.mvg";
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once: 3 bytes, 7 letters and a line feed make 11.
    std::ofstream(binary, std::ios::binary) << std::string("\x00\xff\x01garbage\n", 11);
    for (const fs::path& file : {corrupt, binary, dir.path() / "missing.mvg", dir.path()}) {
        EngineProcess engine;
        engine.send("force");
        engine.send("d2d4");
        // ask() takes the next line as the answer, so force and d2d4 must have written none.
        const std::optional<std::string> reply = engine.ask("load " + file.string());
        ASSERT_TRUE(reply) << file;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << file << " -> " << *reply;
        EXPECT_EQ(engine.moves(), "d2d4") << file;
    }
}

TEST(ProtocolFiles, SaveToAnUnwritablePlaceGetsAnError) {
    TemporaryDirectory dir;
    EngineProcess engine;
    // A parent folder that does not exist, then a path that is itself a folder.
    for (const fs::path& file : {dir.path() / "no such dir" / "a.mvg", dir.path()}) {
        const std::optional<std::string> reply = engine.ask("save " + file.string());
        ASSERT_TRUE(reply) << file;
        EXPECT_EQ(reply->rfind("error", 0), 0u) << file << " -> " << *reply;
    }
    // The same engine answers all three saves, so each error must be one line: a second one would
    // be read as the answer to the next command.
    const std::optional<std::string> no_name = engine.ask("save");
    ASSERT_TRUE(no_name);
    EXPECT_EQ(no_name->rfind("error", 0), 0u) << *no_name;
}

TEST(ProtocolFiles, MissingLastGameAtFirstStartIsOnlyAComment) {
    TemporaryDirectory dir;
    // A last game the user's own data folder holds would be found instead.
    TemporaryDirectory data_home;
    const ScopedEnvironment variable("XDG_DATA_HOME", data_home.path().c_str());
    // The engine runs in an empty folder and its data home is empty too, so there is no last game
    // to find.
    EngineProcess engine(TORNVAL_BINARY, "tornval", dir.path().string());
    const std::optional<std::string> reply = engine.ask("load lastgame.mvg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "# no saved game lastgame.mvg");
    EXPECT_EQ(engine.board(), START);
}

TEST(ProtocolFiles, LastGameSavedAtShutdownIsLoadedAtTheNextStart) {
    TemporaryDirectory dir;
    std::string position;
    {
        // Both engines run in the same folder, which is where the bare name lastgame.mvg leads.
        EngineProcess first(TORNVAL_BINARY, "tornval", dir.path().string());
        first.send("force");
        first.send("c2c4");
        position = first.board();
        first.send("save lastgame.mvg");
        first.send("quit");
        // The second engine starts only once the first has ended by itself with status 0; an end
        // by a signal would give more than 128.
        ASSERT_EQ(first.wait_exit(), std::optional<int>(0));
    }
    EngineProcess second(TORNVAL_BINARY, "tornval", dir.path().string());
    second.send("load lastgame.mvg");
    EXPECT_EQ(second.board(), position);
    EXPECT_EQ(second.moves(), "c2c4");
}

// A tag pair line as PGN and PDN files write it.
std::string tag(const std::string& name, const std::string& value) { return "[" + name + " \"" + value + "\"]"; }

TEST(ProtocolFiles, SavedGamesNameTheEngineAndTheUserAndReadBack) {
    struct Case {
        std::string program;
        std::string user_move;
        std::string user_tag;  // the first side's tag: White in PGN, Black in PDN
        std::string engine_tag;
    };
    // The checkers program is expected beside the chess one.
    const fs::path folder = fs::path(TORNVAL_BINARY).parent_path();
    const Case cases[] = {
        {TORNVAL_BINARY, "e2e4", "White", "Black"},
        {(folder / "tornval-checkers").string(), "c3d4", "Black", "White"},
    };
    // TORNVAL_VERSION must be a string literal, as it is joined with its neighbours at compile
    // time. The 2 goes with the style command sent below.
    const std::string engine_name = "tornval " TORNVAL_VERSION " (knowledge 2)";
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        const fs::path file = dir.path() / "played.mvg";
        std::string moves;
        {
            EngineProcess engine(c.program, c.program);
            engine.send("st 1");
            engine.send("style knowledge2");
            engine.send(c.user_move);
            // The position is written after the engine's own move, so the moves asked for next
            // include those of both sides.
            ASSERT_TRUE(engine.read_until_prefix("position ")) << c.program;
            moves = engine.moves();
            engine.send("save " + file.string());
            ASSERT_NE(engine.moves(), "") << c.program;
        }
        const std::string text = read_whole_file(file);
        EXPECT_NE(text.find(tag(c.user_tag, user_name())), std::string::npos) << text;
        EXPECT_NE(text.find(tag(c.engine_tag, engine_name)), std::string::npos) << text;
        EXPECT_NE(text.find(tag("Event", "Marlivant game")), std::string::npos) << text;
        EXPECT_NE(text.find(tag("Date", today_as_tag())), std::string::npos) << text;

        // Loaded and saved again without a move, the game keeps its players.
        const fs::path again = dir.path() / "again.mvg";
        // A new process knows nothing of the game but what the file says.
        EngineProcess reader(c.program, c.program);
        reader.send("load " + file.string());
        EXPECT_EQ(reader.moves(), moves) << c.program;
        reader.send("save " + again.string());
        ASSERT_EQ(reader.moves(), moves) << c.program;
        // Whole files are compared, so the tags, the date and the moves must all survive the round
        // trip.
        EXPECT_EQ(read_whole_file(again), text);
    }
}

TEST(ProtocolFiles, OlderGameWithUnknownPlayersLoadsAndGetsThemOnSaving) {
    TemporaryDirectory dir;
    const fs::path old_file = dir.path() / "old.mvg";
    // A question mark is PGN's value for unknown. Event, White and Black are to be filled in on
    // saving, while the date is known and has to stay.
    std::ofstream(old_file) << tag("Event", "?") << "\n"
                            << tag("Site", "?") << "\n"
                            << tag("Date", "2020.01.02") << "\n"
                            << tag("Round", "?") << "\n"
                            << tag("White", "?") << "\n"
                            << tag("Black", "?") << "\n"
                            << tag("Result", "*") << "\n\n1. e4 *\n";
    EngineProcess engine;
    engine.send("load " + old_file.string());
    ASSERT_EQ(engine.moves(), "e2e4");
    const fs::path saved = dir.path() / "saved.mvg";
    engine.send("save " + saved.string());
    ASSERT_EQ(engine.moves(), "e2e4");
    // No style was chosen here, so the engine's name is expected with knowledge 3, unlike the 2 in
    // the test above.
    const std::string text = read_whole_file(saved);
    // The user moves next, so the engine is taken to have played White.
    EXPECT_NE(text.find(tag("White", "tornval " TORNVAL_VERSION " (knowledge 3)")), std::string::npos) << text;
    EXPECT_NE(text.find(tag("Black", user_name())), std::string::npos) << text;
    EXPECT_NE(text.find(tag("Event", "Marlivant game")), std::string::npos) << text;
    EXPECT_NE(text.find(tag("Date", "2020.01.02")), std::string::npos) << text;
}

// Runs tornval as a user whom file permissions bind: tornval itself, or for
// root, whom they do not stop, tornval run as nobody through setpriv (the
// folders it must reach are handed to nobody with `give_to_engine_user`).
class PlainUserEngine {
public:
    // The same number is written out in the setpriv options below; the two must stay equal.
    static constexpr uid_t NOBODY = 65534;

    PlainUserEngine() {
        // Permissions bind the test's own user here, so the engine can run directly.
        if (::geteuid() != 0) {
            program_ = TORNVAL_BINARY;
            return;
        }
        const std::string drop = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // A trial run as nobody: it fails when setpriv is not there or when nobody cannot reach
        // the binary, and the program name then stays empty.
        if (std::system((drop + "test -x '" TORNVAL_BINARY "'").c_str()) != 0) return;
        // exec puts the engine in the place of the shell, so the child's process number and exit
        // status are the engine's own, and "$@" hands on the arguments unchanged.
        program_ = wrapper_dir_.script("tornval-as-nobody", "exec " + drop + "'" TORNVAL_BINARY "' \"$@\"");
    }

    // Empty when root cannot become another user here.
    [[nodiscard]] const std::string& program() const { return program_; }

    // Makes the folder the engine's own, so that it may write there.
    static void give_to_engine_user(const fs::path& folder) {
        // Without root the engine runs as the test's user, who made the folder, so there is
        // nothing to hand over. As root only the folder itself changes owner, not what is in it.
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(folder.c_str(), NOBODY, NOBODY), 0) << folder;
        }
    }

    // Leaves the folder readable by everyone and writable by no plain user.
    static void make_read_only(const fs::path& folder) {
        // Replaces the whole mode by 0555. Under root the folder stays root's, so nobody comes
        // under the rights for others: it may list and enter the folder but create nothing there.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }

private:
    // Holds the wrapper script, so this object must still exist whenever an engine is started
    // through program().
    TemporaryDirectory wrapper_dir_;
    std::string program_;
};

// A saved chess game of one move, as tornval writes it.
void write_game(const fs::path& file, const std::string& move) {
    // Runs as the test's own user, not through PlainUserEngine, so the folder must still be
    // writable for that user.
    EngineProcess engine;
    engine.send("force");
    engine.send(move);
    engine.send("save " + file.string());
    ASSERT_EQ(engine.moves(), move);
}

// The moves that "load lastgame.mvg" brings back in an engine folder holding
// one saved game (e2e4), with a second one (d2d4) in the data folder.
std::string moves_loaded_with_a_game_in_both_folders(bool engine_folder_writable) {
    const PlainUserEngine user;
    // This text is no list of moves, so a caller's comparison fails and shows the reason.
    if (user.program().empty()) return "(root cannot run tornval as another user here)";
    TemporaryDirectory engine_dir;
    TemporaryDirectory data_home;
    PlainUserEngine::give_to_engine_user(data_home.path());
    const ScopedEnvironment variable("XDG_DATA_HOME", data_home.path().c_str());
    fs::create_directories(data_home.path() / "tornval");
    // Both games are written before the engine folder can become read-only. Their different moves
    // tell which file was loaded.
    write_game(data_home.path() / "tornval" / "lastgame.mvg", "d2d4");
    write_game(engine_dir.path() / "lastgame.mvg", "e2e4");
    if (engine_folder_writable) {
        PlainUserEngine::give_to_engine_user(engine_dir.path());
    } else {
        PlainUserEngine::make_read_only(engine_dir.path());
    }
    EngineProcess engine(user.program(), "tornval", engine_dir.path().string());
    engine.send("load lastgame.mvg");
    const std::string moves = engine.moves();
    // Removing the saved game needs write permission on its folder, so the owner gets it back
    // before the folder is cleaned up.
    fs::permissions(engine_dir.path(), fs::perms::owner_all);
    return moves;
}

TEST(ProtocolFiles, WithASavedGameInBothFoldersAWritableEngineFolderIsReadFirst) {
    EXPECT_EQ(moves_loaded_with_a_game_in_both_folders(true), "e2e4");
}

TEST(ProtocolFiles, WithASavedGameInBothFoldersAReadOnlyEngineFolderIsReadLast) {
    EXPECT_EQ(moves_loaded_with_a_game_in_both_folders(false), "d2d4")
        << "the engine folder's game is older than the last save, which went to the data folder";
}

// An engine folder the engine cannot write, and a data home it owns.
class ReadOnlyEngineFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running.
        if (user.program().empty()) GTEST_SKIP() << "root cannot run tornval as another user here (setpriv)";
        PlainUserEngine::make_read_only(engine_dir.path());
        PlainUserEngine::give_to_engine_user(data_home.path());
    }

    // The engine as the user the folders were prepared for, in the engine folder.
    [[nodiscard]] std::unique_ptr<EngineProcess> start_engine() const {
        return std::make_unique<EngineProcess>(user.program(), "tornval", engine_dir.path().string());
    }

    // GoogleTest builds a new fixture object for each test, so nothing saved by one test reaches
    // the next.
    const PlainUserEngine user;
    TemporaryDirectory engine_dir;
    TemporaryDirectory data_home;
};

TEST_F(ReadOnlyEngineFolder, LastGameIsKeptInTheDataFolderAndLoadedFromThere) {
    const ScopedEnvironment variable("XDG_DATA_HOME", data_home.path().c_str());
    // The tornval subfolder is not made here; the engine has to create it in the data home it
    // owns.
    const fs::path kept = data_home.path() / "tornval" / "lastgame.mvg";
    {
        const std::unique_ptr<EngineProcess> first = start_engine();
        first->send("force");
        first->send("c2c4");
        const std::optional<std::string> reply = first->ask("save lastgame.mvg");
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply, "# saved as " + kept.string());
        first->send("quit");
        ASSERT_EQ(first->wait_exit(), std::optional<int>(0));
    }
    ASSERT_TRUE(fs::is_regular_file(kept));
    // Also fails on an empty or partial file left behind by a first try in the engine folder.
    EXPECT_FALSE(fs::exists(engine_dir.path() / "lastgame.mvg"));
    const std::unique_ptr<EngineProcess> second = start_engine();
    const std::optional<std::string> reply = second->ask("load lastgame.mvg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "# loading " + kept.string());
    EXPECT_EQ(second->moves(), "c2c4");
}

TEST_F(ReadOnlyEngineFolder, SaveThatNeitherFolderTakesGetsOneErrorNamingBoth) {
    // A data home that is a file, not a folder.
    const fs::path not_a_folder = data_home.path() / "data";
    // No folder can be created below a plain file, so the data home refuses the save just as the
    // read-only engine folder does. The temporary stream is closed at the end of this statement,
    // before the engine starts.
    std::ofstream(not_a_folder) << "a file";
    const ScopedEnvironment variable("XDG_DATA_HOME", not_a_folder.c_str());
    const std::unique_ptr<EngineProcess> engine = start_engine();
    engine->send("force");
    engine->send("c2c4");
    // ask() returns a single line, so the checks below need both places named in it.
    const std::optional<std::string> reply = engine->ask("save lastgame.mvg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rfind("error (cannot save): ", 0), 0u) << *reply;
    EXPECT_NE(reply->find("cannot write lastgame.mvg"), std::string::npos) << *reply;
    EXPECT_NE(reply->find((not_a_folder / "tornval").string()), std::string::npos) << *reply;
    EXPECT_EQ(engine->moves(), "c2c4") << "a failed save changes nothing";
    // The failed save must leave no game in either place, so the load answers with a comment and
    // not with an error.
    const std::optional<std::string> load = engine->ask("load lastgame.mvg");
    ASSERT_TRUE(load);
    EXPECT_EQ(*load, "# no saved game lastgame.mvg");
}

}  // namespace
}  // namespace tornval::testing
