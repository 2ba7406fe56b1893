#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chess/search_bench.h"
#include "cli/command_line.h"
#include "support/temporary_directory.h"
#include "uci/engine_lookup.h"

namespace tornval::cli {
namespace {

using Mode = Invocation::Mode;

TEST(CommandLine, ProgramNameAndOptionsChooseWhatTornvalDoes) {
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        std::string variant;
        std::string engine;
        std::vector<std::string> engine_arguments;
    };
    const std::vector<Case> cases = {
        {{"tornval"}, Mode::ENGINE, "chess", "", {}},
        {{"/usr/bin/tornval-checkers"}, Mode::ENGINE, "checkers", "", {}},
        {{"tornval", "chess", "-x"}, Mode::ENGINE, "chess", "", {}},
        {{"tornval", "--uci"}, Mode::UCI, "chess", "", {}},
        {{"tornval-checkers", "--uci"}, Mode::UCI, "checkers", "", {}},
        {{"tornval", "--uci-engine", "/usr/games/stockfish"}, Mode::UCI_BRIDGE, "chess", "/usr/games/stockfish", {}},
        {{"tornval", "--uci-engine", "fairy", "--threads", "2", "--help"},
         Mode::UCI_BRIDGE,
         "chess",
         "fairy",
         {"--threads", "2", "--help"}},
        {{"/opt/bin/tornval-uci-stockfish"}, Mode::UCI_BRIDGE, "chess", "stockfish", {}},
        {{"tornval-uci-checkers-engine"}, Mode::UCI_BRIDGE, "checkers", "checkers-engine", {}},
        {{"tornval-uci-stockfish", "--uci-engine", "./other"}, Mode::UCI_BRIDGE, "chess", "./other", {}},
        {{"tornval", "--help"}, Mode::HELP, "", "", {}},
        {{"tornval", "--uci", "--version"}, Mode::VERSION, "", "", {}},
        {{"tornval", "--help", "--nonsense"}, Mode::HELP, "", "", {}},
        {{"tornval", "bench"}, Mode::BENCH, "", "", {}},
        {{"tornval-checkers", "bench", "3"}, Mode::BENCH, "", "", {}},
        {{"tornval", "--uci", "bench"}, Mode::UCI, "chess", "", {}},
    };
    for (const Case& c : cases) {
        const Invocation invocation = parse_command_line(c.arguments);
        const std::string text = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(invocation.mode, c.mode) << text;
        if (c.mode == Mode::HELP || c.mode == Mode::VERSION || c.mode == Mode::BENCH) continue;
        EXPECT_EQ(invocation.variant, c.variant) << text;
        EXPECT_EQ(invocation.engine, c.engine) << text;
        EXPECT_EQ(invocation.engine_arguments, c.engine_arguments) << text;
    }
}

TEST(CommandLine, UnknownOptionsAndAMissingEnginePathAreBadUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"tornval", "--x"},
        {"tornval", "--"},
        {"tornval", "--UCI"},
        {"tornval", "--nonsense", "--help"},
        {"tornval", "--uci-engine"},
        {"tornval", "--uci", "--uci-engine", "stockfish"},
        {"tornval-uci-stockfish", "--uci"},
        {"tornval", "bench", "0"},
        {"tornval", "bench", "33"},
        {"tornval", "bench", "x"},
        {"tornval", "bench", "-3"},
        {"tornval", "bench", "3", "4"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Invocation invocation = parse_command_line(arguments);
        EXPECT_EQ(invocation.mode, Mode::BAD_USAGE) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(invocation.problem.empty());
    }
    EXPECT_EQ(parse_command_line({"tornval", "--x"}).problem, "unknown option '--x'");
    EXPECT_EQ(parse_command_line({"tornval", "bench", "0"}).problem, "bench takes a DEPTH from 1 to 32");
}

TEST(CommandLine, BenchSearchesToItsDepthOrTheOneGiven) {
    EXPECT_EQ(parse_command_line({"tornval", "bench"}).bench_depth, chess::BENCH_DEPTH);
    EXPECT_EQ(parse_command_line({"tornval", "bench", "3"}).bench_depth, 3);
    EXPECT_EQ(parse_command_line({"tornval", "bench", "32"}).bench_depth, 32);
}

// Runs the built tornval with a shell command line; its exit status and both outputs.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

ProgramRun run_tornval(const std::string& arguments) {
    const TemporaryDirectory folder;
    const std::string out = folder / "out";
    const std::string err = folder / "err";
    const std::string command = std::string(TORNVAL_BINARY) + " " + arguments + " </dev/null >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_whole_file(out), read_whole_file(err)};
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndExitZero) {
    const ProgramRun help = run_tornval("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage_text());
    EXPECT_EQ(help.err, "");
    const ProgramRun version = run_tornval("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tornval " TORNVAL_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnUnknownOptionGivesTheUsageOnStandardErrorAndExitTwo) {
    const ProgramRun run = run_tornval("--frobnicate");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tornval: unknown option '--frobnicate'\n" + std::string(usage_text()));
}

TEST(CommandLine, BenchPrintsThePositionsAndTheNodesOfTheSearch) {
    const ProgramRun run = run_tornval("bench 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Position: 1/", 0), 0u) << run.out;
    const std::size_t nodes_at = run.out.find("\nNodes searched  : ");
    ASSERT_NE(nodes_at, std::string::npos) << run.out;
    const std::string nodes_line = run.out.substr(nodes_at + 1, run.out.find('\n', nodes_at + 1) - nodes_at - 1);
    EXPECT_EQ(nodes_line, "Nodes searched  : " + std::to_string(chess::run_bench(2).nodes));
    EXPECT_NE(run.out.find("\nNodes/second    : "), std::string::npos) << run.out;
}

TEST(CommandLine, UsageNamesEveryOption) {
    for (const char* option :
         {"--uci ", "--uci-engine PATH", "--help", "--version", "tornval-uci-NAME", "tornval bench [DEPTH]"}) {
        EXPECT_NE(usage_text().find(option), std::string_view::npos) << option;
    }
}

class EngineLookup : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "beside");
        std::filesystem::create_directories(folder_ / "path");
    }

    // A shell script at the relative path, which may run or not.
    std::string make_file(const std::string& relative, bool executable) {
        if (executable) return folder_.script(relative, "");
        const std::string file = folder_ / relative;
        write_whole_file(file, "#!/bin/sh\n");
        return file;
    }

    TemporaryDirectory folder_;
};

TEST_F(EngineLookup, ABareNameIsFoundBesideTornvalBeforePath) {
    const std::string beside = make_file("beside/engine", true);
    make_file("path/engine", true);
    const std::vector<std::string> folders =
        uci::engine_folders(folder_ / "beside/tornval-uci-engine", "", folder_ / "path");
    EXPECT_EQ(uci::find_engine("engine", folders), beside);
}

TEST_F(EngineLookup, FilesThatCannotRunAndFoldersAreSkipped) {
    make_file("beside/engine", false);
    std::filesystem::create_directories(folder_ / "beside/other");
    const std::string in_path = make_file("path/engine", true);
    make_file("path/other", true);
    const std::vector<std::string> folders =
        uci::engine_folders(folder_ / "beside/tornval", "", "/nonexistent:" + (folder_ / "path"));
    EXPECT_EQ(uci::find_engine("engine", folders), in_path);
    EXPECT_EQ(uci::find_engine("other", folders), folder_ / "path/other");
    EXPECT_EQ(uci::find_engine("missing", folders), "");
}

TEST_F(EngineLookup, FoldersRunFromTheProgramToPathToGamesWithoutRepeats) {
    EXPECT_EQ(uci::engine_folders("/a/tornval-uci-x", "/b/tornval", "/c:/a::/usr/games"),
              (std::vector<std::string>{"/a", "/b", "/c", ".", "/usr/games"}));
    EXPECT_EQ(uci::engine_folders("tornval-uci-x", "/a/tornval", ""), (std::vector<std::string>{"/a", "/usr/games"}));
}

TEST(EngineLookupNames, APathIsTakenAsItIsAndOnlyTheBridgeNameBridges) {
    EXPECT_EQ(uci::find_engine("./engines/sf", {}), "./engines/sf");
    EXPECT_EQ(uci::find_engine("", {"/usr/games"}), "");
    EXPECT_EQ(uci::bridged_engine_name("/x/tornval-uci-stockfish"), "stockfish");
    EXPECT_EQ(uci::bridged_engine_name("tornval-uci-"), "");
    EXPECT_EQ(uci::bridged_engine_name("/tornval-uci-x/tornval"), "");
    EXPECT_EQ(uci::bridged_engine_name("my-tornval-uci-x"), "");
}

}  // namespace
}  // namespace tornval::cli
