/*
 * Feeds fixed text to the parsers of the match tool and compares what comes out: time controls,
 * engine score lines and whole command lines. It also checks what is built from parsed values,
 * namely the UCI go command and the report on unequal engine resources. No engine is started, as
 * the tested functions work on strings and plain structures alone. The refusal tests want two
 * things at once, an empty result and a reason in the error string. A change to a default, an
 * accepted word or a message format in the parsers shows up here first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "marlivant_engine.h"
#include "match_options.h"
#include "time_control.h"
#include "uci_engine.h"

namespace match {
namespace {

// Accepted forms are checked field by field and then for a stable round trip; refused forms must
// also leave a reason. Times are given in seconds on the clock and st forms but stored in
// milliseconds, so "0.5+0.005" becomes 500 and 5.
TEST(TimeControl, ReadsEveryFormAndWritesItBack) {
    struct Case {
        const char* text;
        TimeControl::Kind kind;
        std::int64_t base_ms;
        std::int64_t increment_ms;
        std::int64_t move_ms;
    };
    const std::vector<Case> cases = {
        {"10+0.1", TimeControl::Kind::CLOCK, 10000, 100, 0}, {"60", TimeControl::Kind::CLOCK, 60000, 0, 0},
        {"0.5+0.005", TimeControl::Kind::CLOCK, 500, 5, 0},  {"movetime=250", TimeControl::Kind::MOVETIME, 0, 0, 250},
        {"st=2", TimeControl::Kind::SECONDS, 0, 0, 2000},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<TimeControl> control = TimeControl::parse(c.text, error);
        // An assertion, not an expectation, because the lines below dereference the optional.
        ASSERT_TRUE(control) << c.text << ": " << error;
        EXPECT_EQ(control->kind, c.kind) << c.text;
        EXPECT_EQ(control->base_ms, c.base_ms) << c.text;
        EXPECT_EQ(control->increment_ms, c.increment_ms) << c.text;
        EXPECT_EQ(control->move_ms, c.move_ms) << c.text;
        // The second text is compared with the first and not with the input, since the written
        // form can be longer than the one read: "60" is written as "60+0", which then reads and
        // writes as itself.
        EXPECT_EQ(TimeControl::parse(control->text(), error)->text(), control->text()) << c.text;
    }
    // The cases fail at different steps: "" and "+1" have no base, "10+" has a plus but no
    // increment, "1e3" is a valid floating-point number yet holds a character outside digits and
    // point, "movetime=0" breaks the rule that values are above 0, and "speed=3" has a good number
    // under an unknown key.
    for (const char* bad :
         {"", "+1", "10+", "ten", "movetime=", "movetime=-5", "movetime=0", "speed=3", "1e3", "depth=x"}) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check on this one.
        std::string error;
        EXPECT_FALSE(TimeControl::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Both protocols map onto one integer scale. A forced win in N counts as DECISIVE_SCORE - N, so a
// quicker win scores higher, and a forced loss is its mirror image: mate -2 gives -DECISIVE_SCORE
// + 2.
TEST(EngineScores, UciAndTornvalLinesGiveTheMoversScore) {
    EXPECT_EQ(uci_score("info depth 12 seldepth 16 score cp -35 nodes 1000 pv e2e4"), -35);
    // A bound is taken at its face value; the word upperbound does not discard the score.
    EXPECT_EQ(uci_score("info depth 20 score cp 17 upperbound nodes 5"), 17);
    EXPECT_EQ(uci_score("info depth 9 score mate 3 pv a1a8"), DECISIVE_SCORE - 3);
    EXPECT_EQ(uci_score("info depth 9 score mate -2"), -DECISIVE_SCORE + 2);
    // Free text after "info string" must not be read as a score, even when it contains the words
    // "score cp".
    EXPECT_EQ(uci_score("info string score cp is nice"), std::nullopt);
    EXPECT_EQ(uci_score("info depth 3 nodes 100"), std::nullopt);
    EXPECT_EQ(uci_score("bestmove e2e4"), std::nullopt);
    // A line numbered multipv 1 counts just as one without the field does.
    EXPECT_EQ(uci_score("info depth 9 multipv 1 score cp 40 pv e2e4"), 40);
    EXPECT_EQ(uci_score("info depth 9 multipv 2 score cp -80 pv d2d4"), std::nullopt) << "only the best line counts";

    // In this protocol the search lines begin with "#", and a decisive score is written as "win"
    // or "mate" with a signed distance; both words use the same formula.
    EXPECT_EQ(marlivant_score("# depth 9 score cp 34 nodes 123 time 8 nps 15 pv c3d4"), 34);
    EXPECT_EQ(marlivant_score("# depth 12 score win 4 nodes 9 time 1 nps 9 pv c3d4"), DECISIVE_SCORE - 4);
    EXPECT_EQ(marlivant_score("# depth 12 score win -3 nodes 9"), -DECISIVE_SCORE + 3);
    EXPECT_EQ(marlivant_score("# depth 5 score mate 2 nodes 9"), DECISIVE_SCORE - 2);
    // Other lines can begin with "#" too, so the prefix alone does not make a score.
    EXPECT_EQ(marlivant_score("# tornval 1.0.0 (checkers)"), std::nullopt);
    EXPECT_EQ(marlivant_score("move c3d4"), std::nullopt);
}

TEST(UciGoCommand, FollowsTheTimeControl) {
    std::string error;
    // The second clock is below zero on purpose: the command must send btime 1 instead of -30.
    const Clocks clocks{{9000, -30}};
    // The increment of 0.1 seconds is sent as 100 for both sides, as a time control holds one
    // increment for the two of them.
    EXPECT_EQ(uci_go_command(*TimeControl::parse("10+0.1", error), clocks), "go wtime 9000 btime 1 winc 100 binc 100");
    EXPECT_EQ(uci_go_command(*TimeControl::parse("movetime=300", error), clocks), "go movetime 300");
    // The st form has no UCI command of its own and goes out as movetime, with 2 seconds turned
    // into 2000 milliseconds.
    EXPECT_EQ(uci_go_command(*TimeControl::parse("st=2", error), clocks), "go movetime 2000");
    EXPECT_EQ(uci_go_command(*TimeControl::parse("nodes=5000", error), clocks), "go nodes 5000");
    EXPECT_EQ(uci_go_command(*TimeControl::parse("depth=7", error), clocks), "go depth 7");
}

std::optional<MatchOptions> options_of(const std::vector<std::string>& arguments, std::string& error) {
    return parse_match_options(arguments, error);
}

// One command line with many flags at once. Flags such as --engine and --sprt take several
// key=value words, which run until the next flag, and a repeated --engine fills the next engine
// slot.
TEST(MatchOptions, ReadsAWholeCommandLine) {
    std::string error;
    const std::optional<MatchOptions> options = options_of({"--variant",
                                                            "checkers",
                                                            "--engine",
                                                            "cmd=/opt/new/tornval-checkers",
                                                            "knowledge=3",
                                                            "--engine",
                                                            "cmd=/opt/old/tornval-checkers",
                                                            "name=old",
                                                            "--openings",
                                                            "book.txt",
                                                            "--games",
                                                            "40",
                                                            "--tc",
                                                            "movetime=50",
                                                            "--concurrency",
                                                            "2",
                                                            "--sprt",
                                                            "elo0=0",
                                                            "elo1=20",
                                                            "--resign",
                                                            "movecount=3",
                                                            "score=600",
                                                            "--draw",
                                                            "movenumber=30",
                                                            "movecount=6",
                                                            "score=5",
                                                            "--seed",
                                                            "7"},
                                                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->variant, "checkers");
    // Without a name= word the name is the last part of the command's path; the second engine
    // shows that name= overrides this.
    EXPECT_EQ(options->engines[0].name, "tornval-checkers");
    // No proto= word was given, so this is the default protocol for the checkers variant.
    EXPECT_EQ(options->engines[0].protocol, "marlivant");
    EXPECT_EQ(options->engines[0].knowledge, 3);
    EXPECT_EQ(options->engines[1].name, "old");
    EXPECT_EQ(options->games, 40);
    EXPECT_EQ(options->control.text(), "movetime=50");
    EXPECT_EQ(options->concurrency, 2);
    // Must hold before the fields below are read through the optional.
    ASSERT_TRUE(options->sprt);
    EXPECT_EQ(options->sprt->elo1, 20);
    // The command line sets only elo0 and elo1, so this pins the default for alpha.
    EXPECT_EQ(options->sprt->alpha, 0.05);
    EXPECT_EQ(options->rules.resign_moves, 3);
    EXPECT_EQ(options->rules.resign_score, 600);
    EXPECT_EQ(options->rules.draw_from_move, 30);
    // Neither this limit nor the winning score below appears among the arguments; both lines pin
    // defaults that adjudication relies on.
    EXPECT_EQ(options->rules.max_plies, 1000);
    EXPECT_EQ(options->rules.winning_score, 200);
    EXPECT_EQ(options->seed, 7u);
}

// Without --variant and proto= the engines speak UCI. The "option." prefix is stripped, while the
// spelling and order of the options are kept.
TEST(MatchOptions, UciOptionsAndTwoEnginesOfOneName) {
    std::string error;
    const std::optional<MatchOptions> options =
        options_of({"--engine", "cmd=/usr/games/stockfish", "option.UCI_Elo=2000", "option.Hash=16", "--engine",
                    "cmd=/usr/games/stockfish", "--openings", "book.epd", "--tc", "10+0.1"},
                   error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->engines[0].protocol, "uci");
    EXPECT_EQ(options->engines[0].options,
              (std::vector<std::pair<std::string, std::string>>{{"UCI_Elo", "2000"}, {"Hash", "16"}}));
    EXPECT_EQ(options->engines[0].name, "stockfish");
    // Names must differ for results to be told apart, so the second engine of the same name gets a
    // number: stockfish, then stockfish-2.
    EXPECT_EQ(options->engines[1].name, "stockfish-2");
}

// Hash and Threads are compared between two engines, with one line of text for each that differs
// and no lines when they agree.
TEST(MatchOptions, HashAndThreadsGivenUnequallyAreNamed) {
    // Fills in just the name and the options; the other fields keep their defaults.
    const auto engine = [](std::string name, std::vector<std::pair<std::string, std::string>> options) {
        EngineSetup setup;
        setup.name = std::move(name);
        setup.options = std::move(options);
        return setup;
    };
    struct Case {
        EngineSetup first;
        EngineSetup second;
        std::vector<std::string> lines;
    };
    // The rows fix these rules: option names match in any case and order, an option set on one
    // side only differs from "its default", the last of repeated values counts (16 then 64 equals
    // 64), Hash is reported before Threads whatever the given order, and other options such as
    // UCI_Elo are not reported.
    const std::vector<Case> cases = {
        {engine("a", {}), engine("b", {}), {}},
        {engine("a", {{"Hash", "64"}, {"Threads", "1"}}), engine("b", {{"threads", "1"}, {"hash", "64"}}), {}},
        {engine("a", {{"Hash", "64"}}), engine("b", {}), {"Hash differs: a 64, b at its default"}},
        {engine("a", {{"Hash", "16"}, {"Hash", "64"}}), engine("b", {{"Hash", "64"}}), {}},
        {engine("a", {{"Threads", "2"}, {"Hash", "64"}}),
         engine("b", {{"Threads", "1"}, {"Hash", "128"}, {"UCI_Elo", "2200"}}),
         {"Hash differs: a 64, b 128", "Threads differs: a 2, b 1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unequal_resources(c.first, c.second), c.lines);
    }
}

// Each argument list must be refused with a reason, whether a required part is absent, a value is
// out of range or two choices do not go together.
TEST(MatchOptions, RefusesWhatMakesNoMatch) {
    // A base of two engines with commands and an openings file, to which a single offending flag
    // is added.
    const std::vector<std::string> two_engines = {"--engine", "cmd=a", "--engine", "cmd=b", "--openings", "f"};
    // Appends to a copy, so that one case does not leak its words into the next.
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments = two_engines;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    };
    // The first three lists each lack one requirement: a second engine, a command for the second
    // engine, and the openings. Further down, elo0=5 with elo1=0 puts the hypotheses in the wrong
    // order, --draw gives a movecount without its companions, --quiet is followed by a word it
    // does not take, and checkers is paired with proto=uci.
    const std::vector<std::vector<std::string>> bad = {
        {"--engine", "cmd=a", "--openings", "f"},
        {"--engine", "cmd=a", "--engine", "name=b", "--openings", "f"},
        {"--engine", "cmd=a", "--engine", "cmd=b"},
        with({"--variant", "go"}),
        with({"--games", "0"}),
        with({"--concurrency", "x"}),
        with({"--tc", "fast"}),
        with({"--sprt", "elo0=5", "elo1=0"}),
        with({"--sprt", "elo0=0", "elo1=5", "alpha=0.7"}),
        with({"--draw", "movecount=8"}),
        with({"--resign", "score=x", "movecount=3"}),
        with({"--bogus"}),
        with({"--quiet", "please"}),
        {"--variant", "checkers", "--engine", "cmd=a", "proto=uci", "--engine", "cmd=b", "--openings", "f"},
        {"--engine", "cmd=a", "knowledge=4", "--engine", "cmd=b", "--openings", "f"},
        {"--engine", "cmd=a", "proto=xboard", "--engine", "cmd=b", "--openings", "f"},
        // Options that change a reference engine's time use, in any case.
        {"--engine", "cmd=a", "option.Move Overhead=300", "--engine", "cmd=b", "--openings", "f"},
        {"--engine", "cmd=a", "option.slow mover=50", "--engine", "cmd=b", "--openings", "f"},
        {"--engine", "cmd=a", "option.nodestime=600", "--engine", "cmd=b", "--openings", "f"},
        {"--engine", "cmd=a", "option.Ponder=true", "--engine", "cmd=b", "--openings", "f"},
    };
    for (const std::vector<std::string>& arguments : bad) {
        std::string error;
        // The words are joined only to show in a failure message which list was wrongly accepted.
        std::string line;
        for (const std::string& word : arguments) {
            line += word + " ";
        }
        EXPECT_FALSE(options_of(arguments, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
}  // namespace match
