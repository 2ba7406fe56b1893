/*
 * Runs the real tornval program as a bridge to a UCI engine and checks the lines it writes. The
 * engine is Stockfish, Stockfish behind a script that logs its input, or a shell script that plays
 * an engine's part. A test starts the bridge, sends protocol commands, reads the replies in order,
 * and compares the board, the moves, a saved game or the log. The failure tests end by showing
 * that the game can still be played when the engine cannot.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chess_test_position.h"
#include "common/user_name.h"
#include "protocol_engine_process.h"
#include "support/temporary_directory.h"
#include "uci/engine_lookup.h"

namespace tornval::testing {
namespace {

using chess::AFTER_E4;
using chess::is_legal_in;
using chess::START;

// Debian's stockfish, wherever the bridge itself would find it.
std::string stockfish() {
    // getenv gives null when PATH is unset, and a string must not be built from null, hence the
    // empty text below.
    const char* path = std::getenv("PATH");
    return uci::find_engine("stockfish", uci::engine_folders("", "", path != nullptr ? path : ""));
}

// A UCI engine written as a shell script: it names itself, and answers
// every go with the reply given (bestmove and whatever goes before it).
std::string scripted_engine(const TemporaryDirectory& folder, const std::string& name, const std::string& go_reply) {
    // The reply is pasted into the script as shell code, so it can be several commands or even an
    // exit. The script offers Skill Level but no UCI_LimitStrength, so a knowledge level has to
    // reach it as Skill Level. The path of the script is returned.
    return folder.script(name,
                         "while read -r line; do\n"
                         "  case \"$line\" in\n"
                         "    uci) echo 'id name Scripted'; echo 'option name Skill Level type spin default 20 min 0 "
                         "max 20'; echo uciok ;;\n"
                         "    isready) echo readyok ;;\n"
                         "    go*) " +
                             go_reply +
                             " ;;\n"
                             "    quit) exit 0 ;;\n"
                             "  esac\n"
                             "done");
}

// tornval bridging to engine (with its arguments).
struct Bridge : EngineProcess {
    explicit Bridge(const std::string& engine, const std::vector<std::string>& arguments = {})
        : EngineProcess(TORNVAL_BINARY, "tornval", "", with_engine(engine, arguments)) {}

    static std::vector<std::string> with_engine(const std::string& engine, const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"--uci-engine", engine};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }
};

// The engine's own move: the "move" line and the position line after it.
struct EngineReply {
    std::string move;
    std::string position;
    // What the bridge wrote before the move line, such as shown commands and info lines.
    std::vector<std::string> before;
};

// Gives nothing when no move comes in time or when the line right after it is not the position, so
// a caller's ASSERT_TRUE checks the order of the two lines as well.
std::optional<EngineReply> read_engine_reply(EngineProcess& engine, int wait_ms = EngineProcess::WAIT_MS) {
    EngineReply reply;
    const std::optional<std::string> move = engine.read_until_prefix("move ", &reply.before, wait_ms);
    if (!move) return std::nullopt;
    const std::optional<std::string> position = engine.read_line();
    if (!position || position->rfind("position ", 0) != 0) return std::nullopt;
    // 5 is the length of "move ", and 9 below that of "position ".
    reply.move = move->substr(5);
    reply.position = position->substr(9);
    return reply;
}

// The process ids of the children of a process.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Entries of /proc that are not processes, and processes that have just ended, give no
        // text here and are skipped below for want of a bracket.
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The program name stands in brackets and may itself hold spaces or brackets, so the last
        // closing one is looked for. In "123 (a b) S 45" the text from close + 2 is "S 45": the
        // state, then the parent.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) children.push_back(pid_t(std::stoi(entry.path().filename().string())));
    }
    return children;
}

// For the tests that need a real Stockfish. The suites further down use scripts or missing engines
// and so run without it.
class UciBridge : public ::testing::Test {
protected:
    void SetUp() override {
        stockfish_ = stockfish();
        // A fatal failure in SetUp keeps the test body from running, so no bridge is started with
        // an empty path.
        ASSERT_FALSE(stockfish_.empty()) << "Debian's stockfish is needed: scripts/install-dependencies.sh";
    }

    std::string stockfish_;
};

TEST_F(UciBridge, UserMoveIsAnsweredByAStockfishMoveAndThePositionLine) {
    Bridge engine(stockfish_);
    EXPECT_EQ(engine.read_line(), "# > uci") << "the commands to the engine are shown";
    const std::optional<std::string> named = engine.read_line();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->rfind("# uci engine: Stockfish", 0), 0u) << *named;
    engine.send("st 1");
    engine.send("e2e4");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(is_legal_in(AFTER_E4, reply->move)) << reply->move;
    // Everything written before the move has to be a comment line, which a console can tell from
    // protocol answers.
    for (const std::string& line : reply->before) EXPECT_EQ(line.front(), '#') << line;
    EXPECT_NE(std::find_if(reply->before.begin(), reply->before.end(),
                           [](const std::string& line) { return line.rfind("# depth", 0) == 0; }),
              reply->before.end())
        << "the engine's info lines reach the console";
    // One second from "st 1" is passed on as 900 ms, which leaves a tenth of it as reserve.
    EXPECT_NE(std::find(reply->before.begin(), reply->before.end(), "# > go movetime 900"), reply->before.end())
        << "the commands sent to the engine are shown";
    // Info lines that only name the move being searched are held back.
    for (const std::string& line : reply->before) EXPECT_EQ(line.find("currmove"), std::string::npos) << line;
    EXPECT_EQ(reply->position, engine.board());
    EXPECT_EQ(engine.moves(), "e2e4 " + reply->move);
    // A bridge stays with chess, so the change is refused, and the move list below shows that the
    // game was left alone.
    const std::optional<std::string> variant = engine.ask("variant checkers");
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->rfind("error", 0), 0u) << *variant;
    EXPECT_EQ(engine.moves(), "e2e4 " + reply->move) << "a refused variant changes nothing";
}

TEST_F(UciBridge, KnowledgeAndTheGameReachTheEngineAsUciCommands) {
    TemporaryDirectory folder;
    const std::string log = folder / "received";
    // tee copies what the bridge sends into the log and passes it on to Stockfish, so the log
    // holds the commands just as the engine gets them.
    const std::string recorder = folder.script("recording-stockfish", "tee -a '" + log + "' | '" + stockfish_ + "'");
    Bridge engine(recorder);
    engine.send("st 1");
    engine.send("style knowledge1");
    engine.send("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    engine.send("f1c4");
    // Waiting for the reply here and after the next moves keeps a change of strength from falling
    // into a running search, and means the commands are in the log before it is read.
    ASSERT_TRUE(read_engine_reply(engine));
    // The highest level lifts the limit again, which is the "value false" looked for below.
    engine.send("style knowledge3");
    engine.send("d2d3");
    ASSERT_TRUE(read_engine_reply(engine));
    engine.send("style elo 1650");
    engine.send("c2c3");
    ASSERT_TRUE(read_engine_reply(engine));
    const std::string received = read_whole_file(log);
    // The closing line breaks keep a longer command from matching, and the pairs in one string
    // also check that the Elo directly follows the switch that turns the limit on. The order of
    // the strings among themselves is not checked.
    for (const char* command :
         {"uci\n", "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1400\n", "ucinewgame\n",
          "isready\n", "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 moves f1c4\n",
          "go movetime 900\n", "setoption name UCI_LimitStrength value false\n",
          "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1650\n"}) {
        EXPECT_NE(received.find(command), std::string::npos) << command << "in:\n" << received;
    }
}

TEST_F(UciBridge, TheUsersPromotionReachesTheEngineAsTheSameMove) {
    TemporaryDirectory folder;
    const std::string log = folder / "received";
    const std::string recorder = folder.script("recording-stockfish", "tee -a '" + log + "' | '" + stockfish_ + "'");
    Bridge engine(recorder);
    engine.send("st 1");
    engine.send("setboard 6k1/4P3/8/8/8/8/8/K6R w - - 0 1");
    // A knight is asked for rather than a queen, so a bridge that dropped or replaced the last
    // letter would be noticed both in the move list and in the log.
    engine.send("e7e8n");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_EQ(engine.moves().rfind("e7e8n ", 0), 0u) << engine.moves();
    const std::string received = read_whole_file(log);
    EXPECT_NE(received.find("position fen 6k1/4P3/8/8/8/8/8/K6R w - - 0 1 moves e7e8n\n"), std::string::npos)
        << received;
}

TEST_F(UciBridge, ForceAndUndoDuringItsThinkingStopItAndNoStaleMoveFollows) {
    Bridge engine(stockfish_);
    // Long enough that the search is still running when force arrives; waiting for depth 5 makes
    // sure that it has begun.
    engine.send("st 30");
    engine.send("e2e4");
    ASSERT_TRUE(engine.read_until_prefix("# depth 5"));
    engine.send("force");
    // The user's move stands and the stopped search has added none of its own.
    EXPECT_EQ(engine.board(), AFTER_E4);
    engine.send("undo");
    EXPECT_EQ(engine.board(), START);
    for (const std::string& line : engine.lines()) EXPECT_NE(line.rfind("move ", 0), 0u) << line;
    engine.send("st 1");
    // The same engine has to be usable after being stopped, now playing White from the start.
    engine.send("go");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(is_legal_in(START, reply->move)) << reply->move;
}

TEST_F(UciBridge, AnEngineKilledMidSearchIsStartedAgainAndAnswersTheMove) {
    Bridge engine(stockfish_);
    engine.send("st 3");
    engine.send("e2e4");
    ASSERT_TRUE(engine.read_until_prefix("# depth 5"));
    const std::vector<pid_t> children = children_of(engine.pid());
    // With exactly one child there is no doubt that the process killed is the engine.
    ASSERT_EQ(children.size(), 1u);
    ::kill(children[0], SIGKILL);
    const std::optional<std::string> error = engine.read_until_prefix("error");
    ASSERT_TRUE(error);
    // The death is reported first; the search for the same move then goes on with a new engine,
    // without another command from the user.
    EXPECT_NE(error->find("killed by signal 9"), std::string::npos) << *error;
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(is_legal_in(AFTER_E4, reply->move)) << reply->move;
}

TEST(UciBridgeRestarts, AnEngineThatDiedIsStartedAgainWithTheGameAndItsOptions) {
    TemporaryDirectory folder;
    const std::string log = folder / "received";
    // Made by the engine just before it dies, so its presence tells both scripts whether they
    // belong to the first start or to a later one.
    const std::string marker = folder / "died-once";
    // Dies at its first go; the second engine records what it receives and plays.
    const std::string engine_script =
        scripted_engine(folder, "dies-once-script",
                        "if [ ! -e '" + marker + "' ]; then touch '" + marker + "'; exit 9; fi; echo 'bestmove b8c6'");
    // The first start finds no marker and runs the engine unrecorded; the one after the death goes
    // through tee. The log therefore holds only what the restarted engine was sent, and finding
    // the level and the moves there proves that they were sent again.
    const std::string recorder = folder.script("recorder", "if [ ! -e '" + marker + "' ]; then exec '" + engine_script +
                                                               "'; fi; tee -a '" + log + "' | '" + engine_script + "'");
    Bridge engine(recorder);
    engine.send("style knowledge1");
    // Lets the user play both sides, so there are three moves to hand over before go asks the
    // engine for the fourth.
    engine.send("force");
    engine.send("e2e4");
    engine.send("e7e5");
    engine.send("g1f3");
    engine.send("go");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->move, "b8c6");
    const std::string received = read_whole_file(log);
    EXPECT_NE(received.find("setoption name Skill Level"), std::string::npos) << received;
    EXPECT_NE(received.find("moves e2e4 e7e5 g1f3"), std::string::npos) << received;
}

TEST(UciBridgeRestarts, AnEngineThatKeepsDyingStopsWithAnErrorAfterThreeStarts) {
    TemporaryDirectory folder;
    const std::string starts = folder / "starts";
    // Each start leaves a line in the file, which outlasts the process, so the starts can be
    // counted afterwards.
    Bridge engine(folder.script("dies-at-once", "echo started >> '" + starts + "'; exit 4"));
    engine.send("e2e4");
    std::vector<std::string> lines;
    ASSERT_TRUE(engine.read_until_prefix("error (no move)", &lines));
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_NE(all.find("ended 3 times in a row"), std::string::npos) << all;
    std::istringstream started(read_whole_file(starts));
    int count = 0;
    for (std::string line; std::getline(started, line);) ++count;
    EXPECT_EQ(count, 1 + 3) << "once as the bridge starts, three times for the move:\n" << all;
}

// A bridge whose engine fails still plays Marlivant's protocol: moves for
// both sides, navigation, saving.
void expect_game_goes_on_without_the_engine(EngineProcess& engine, const TemporaryDirectory& folder) {
    // Keeps the moves below from being answered by a search. A caller may have played e2e4
    // already; whether the one here is then played or refused, e7e5 comes next and undo returns to
    // the position after e2e4.
    engine.send("force");
    engine.send("e2e4");
    engine.send("e7e5");
    engine.send("undo");
    EXPECT_EQ(engine.board(), AFTER_E4);
    const std::string saved = folder / "game.pgn";
    engine.send("save " + saved);
    // The answer also shows that the save sent before it has been carried out, so the file can be
    // read on the next line.
    EXPECT_EQ(engine.moves(), "e2e4");
    // The move taken back is still in the file, since a save holds the whole game and not just the
    // part up to the current position.
    EXPECT_NE(read_whole_file(saved).find("1. e4 e5"), std::string::npos) << read_whole_file(saved);
}

TEST(UciBridgeFailures, AMissingEngineIsReportedAndTheGameGoesOn) {
    TemporaryDirectory folder;
    {
        // A path given with --uci-engine is tried as it stands, so the error says that it cannot
        // be started. In the second half the engine is looked up by name and the error says that
        // there is none.
        Bridge engine(folder / "no-such-engine");
        const std::optional<std::string> error = engine.read_line();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("error (uci engine): cannot start " + (folder / "no-such-engine"), 0), 0u) << *error;
        engine.send("e2e4");
        ASSERT_TRUE(engine.read_until_prefix("error (no move)"));
        expect_game_goes_on_without_the_engine(engine, folder);
    }
    {
        // Started under a name of the form tornval-uci-NAME, the program bridges to the engine
        // NAME without any argument.
        std::filesystem::create_symlink(TORNVAL_BINARY, folder / "tornval-uci-no-such-engine");
        EngineProcess engine(folder / "tornval-uci-no-such-engine", folder / "tornval-uci-no-such-engine");
        const std::optional<std::string> error = engine.read_line();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("error (uci engine): no UCI engine no-such-engine", 0), 0u) << *error;
        expect_game_goes_on_without_the_engine(engine, folder);
    }
}

TEST(UciBridgeFailures, SilentDyingAndNonsenseEnginesGiveErrorsAndNeverHang) {
    TemporaryDirectory folder;
    struct Case {
        std::string name;
        std::string script;
        std::string error;
    };
    // The first two engines fail before the uciok, the other three only once they are asked for a
    // move. The exec makes sleep take the place of the shell, so ending the engine's process ends
    // the sleep as well.
    const std::vector<Case> cases = {
        {"silent", "exec sleep 60", "did not answer uci with uciok"},
        {"gone", "exit 4", "exited with status 4"},
        {"dies-on-go", scripted_engine(folder, "dies-on-go-script", "exit 3"), "exited with status 3"},
        {"illegal", scripted_engine(folder, "illegal-script", "printf '\\001\\033junk\\n'; echo 'bestmove z9z9'"),
         "not legal here: z9z9"},
        {"empty", scripted_engine(folder, "empty-script", "echo bestmove"), "bestmove without a move"},
    };
    for (const Case& c : cases) {
        // Rows built with scripted_engine already hold the path of a finished script, which begins
        // with a slash; the others hold shell text that still has to be written to a file.
        const std::string program = c.script.front() == '/' ? c.script : folder.script(c.name, c.script);
        Bridge engine(program);
        engine.send("e2e4");
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.read_until_prefix("error (no move)", &lines)) << c.name;
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        EXPECT_NE(all.find(c.error), std::string::npos) << c.name << ":\n" << all;
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.front() == '#' || line.rfind("error", 0) == 0) << c.name << ": " << line;
            // The "illegal" engine prints the bytes 1 and 27, which must not reach the console.
            // The cast matters where char is signed, as bytes from 0x80 up would be negative and
            // fail the check.
            for (const char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.name << ": " << line;
        }
        expect_game_goes_on_without_the_engine(engine, folder);
    }
}

TEST(UciBridgeNames, TornvalUciNameFindsTheEngineBesideItself) {
    TemporaryDirectory folder;
    // Lies in the same folder as the link made below, under the name that follows "tornval-uci-"
    // there.
    scripted_engine(folder, "scripted", "echo 'info depth 1 score cp 3 pv e7e5'; echo 'bestmove e7e5 ponder g1f3'");
    std::filesystem::create_symlink(TORNVAL_BINARY, folder / "tornval-uci-scripted");
    EngineProcess engine(folder / "tornval-uci-scripted", folder / "tornval-uci-scripted");
    EXPECT_EQ(engine.read_line(), "# > uci");
    const std::optional<std::string> named = engine.read_line();
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, "# uci engine: Scripted (" + (folder / "scripted") + ")");
    engine.send("style knowledge2");
    engine.send("e2e4");
    const std::optional<EngineReply> reply = read_engine_reply(engine);
    ASSERT_TRUE(reply);
    // The ponder move after bestmove is neither played nor taken for part of the move.
    EXPECT_EQ(reply->move, "e7e5");
    // The info line is shown with its line of play also in readable notation; "1..." marks a line
    // that begins with Black's first move.
    EXPECT_NE(std::find(reply->before.begin(), reply->before.end(), "# depth 1 score cp 3 line 1... e5 pv e7e5"),
              reply->before.end());
}

TEST(UciBridgeNames, SavedGameNamesTheUciEngineByItsIdNameAndLevel) {
    TemporaryDirectory folder;
    Bridge engine(scripted_engine(folder, "scripted", "echo 'bestmove e7e5'"));
    engine.send("style knowledge1");
    engine.send("e2e4");
    ASSERT_TRUE(read_engine_reply(engine));
    engine.send("save " + (folder / "bridged.mvg"));
    // Besides checking the moves, this waits for the save above before the file is read.
    ASSERT_EQ(engine.moves(), "e2e4 e7e5");
    const std::string text = read_whole_file(folder / "bridged.mvg");
    EXPECT_NE(text.find("[White \"" + user_name() + "\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Black \"Scripted (knowledge 1)\"]"), std::string::npos) << text;
    // No move is played after this, so the second file shows that the name follows the strength
    // set at the time of saving, not the one the move was searched with.
    engine.send("style elo 1600");
    engine.send("save " + (folder / "at-elo.mvg"));
    ASSERT_EQ(engine.moves(), "e2e4 e7e5");
    const std::string at_elo = read_whole_file(folder / "at-elo.mvg");
    EXPECT_NE(at_elo.find("[Black \"Scripted (Elo 1600)\"]"), std::string::npos) << at_elo;
}

}  // namespace
}  // namespace tornval::testing
