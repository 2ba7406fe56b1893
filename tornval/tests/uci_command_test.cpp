/*
 * Checks the text side of UCI without starting an engine: reading go, position and setoption
 * lines, and choosing the setoption lines that set an engine's playing strength. The parsing tests
 * pass a line through split_words to a parser and compare the fields that come back. Bad input is
 * told in three ways: parse_go lists parameter names, parse_position returns nothing and gives a
 * reason, and parse_setoption just returns nothing. The strength tests hand over an option list
 * with a level or an Elo and compare the resulting commands, order included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "uci/engine_options.h"
#include "uci/uci_command.h"

namespace tornval::uci {
namespace {

// Index 0 of time and increment is White, index 1 Black. A negative clock such as btime -20 is a
// usable number and is kept as it stands, and ponder and infinite take no number, so the word
// after them is read as the next parameter.
TEST(UciCommand, GoReadsEveryLimitAndTheSearchMoves) {
    std::vector<std::string> problems;
    const GoCommand go = parse_go(split_words("wtime 300000 btime -20 winc 2000 binc 0 movestogo 12 depth 9 "
                                              "nodes 5000000 mate 3 movetime 1500 ponder infinite "
                                              "searchmoves e2e4 d2d4 g1f3"),
                                  problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(go.time[0], std::optional<std::int64_t>(300000));
    EXPECT_EQ(go.time[1], std::optional<std::int64_t>(-20));
    EXPECT_EQ(go.increment[0], 2000);
    EXPECT_EQ(go.increment[1], 0);
    EXPECT_EQ(go.moves_to_go, 12);
    EXPECT_EQ(go.depth, 9);
    EXPECT_EQ(go.nodes, 5000000u);
    EXPECT_EQ(go.mate, 3);
    EXPECT_EQ(go.move_time, std::optional<std::int64_t>(1500));
    EXPECT_TRUE(go.ponder);
    EXPECT_TRUE(go.infinite);
    EXPECT_EQ(go.search_moves, (std::vector<std::string>{"e2e4", "d2d4", "g1f3"}));
}

// A word that is no parameter, such as fast, is passed over silently. A known one is named in
// problems, in the order of the line, when its number is unreadable (abc), too small (depth 0),
// too large for 64 bits (the twenty nines) or absent (winc at the end). Reading goes on after each
// of them, so btime still gets its 1000.
TEST(UciCommand, GoSkipsUnknownWordsAndNamesParametersWithoutAUsableNumber) {
    std::vector<std::string> problems;
    const GoCommand go =
        parse_go(split_words("fast wtime abc btime 1000 depth 0 nodes 99999999999999999999 winc"), problems);
    EXPECT_EQ(problems, (std::vector<std::string>{"wtime", "depth", "nodes", "winc"}));
    EXPECT_FALSE(go.time[0]);
    EXPECT_EQ(go.time[1], std::optional<std::int64_t>(1000));
    // A refused depth or node count leaves the field at 0, so only problems tells a bad value from
    // one that was not given.
    EXPECT_EQ(go.depth, 0);
    EXPECT_EQ(go.nodes, 0u);
}

TEST(UciCommand, SearchMovesEndAtTheNextParameter) {
    std::vector<std::string> problems;
    const GoCommand go = parse_go(split_words("searchmoves e2e4 e7e8q wtime 100"), problems);
    EXPECT_EQ(go.search_moves, (std::vector<std::string>{"e2e4", "e7e8q"}));
    EXPECT_EQ(go.time[0], std::optional<std::int64_t>(100));
}

// An empty fen stands for the starting position. A FEN is put together again from its words with
// single blanks, so the doubled blank in the last case is gone, and its missing move counters are
// not filled in.
TEST(UciCommand, PositionIsTheStartOrAFenAndTheMovesAfterIt) {
    struct Case {
        std::string words;
        std::string fen;
        std::vector<std::string> moves;
    };
    const std::vector<Case> cases = {
        {"startpos", "", {}},
        {"startpos moves", "", {}},
        {"startpos moves e2e4 e7e5", "", {"e2e4", "e7e5"}},
        {"fen 8/8/8/8/8/8/8/K6k w - - 0 1", "8/8/8/8/8/8/8/K6k w - - 0 1", {}},
        {"fen 8/8/8/8/8/8/8/K6k  b - - moves h1g1", "8/8/8/8/8/8/8/K6k b - -", {"h1g1"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<PositionCommand> position = parse_position(split_words(c.words), error);
        ASSERT_TRUE(position) << c.words << ": " << error;
        EXPECT_EQ(position->fen, c.fen) << c.words;
        EXPECT_EQ(position->moves, c.moves) << c.words;
    }
}

// The first word must be startpos or fen in lower case, a FEN needs at least one word before
// moves, and moves must stand before the first move.
TEST(UciCommand, PositionOfAnyOtherShapeIsRefusedWithAReason) {
    for (const char* words : {"", "moves e2e4", "fen", "fen moves e2e4", "startpos e2e4", "start", "FEN x"}) {
        std::string error;
        EXPECT_FALSE(parse_position(split_words(words), error)) << words;
        EXPECT_FALSE(error.empty()) << words;
    }
}

// The name runs up to the word value and the value is all that follows, each joined with blanks.
// Without value the option is taken as a button and its value is empty; without a name in between,
// as in name value 3, nothing is returned.
TEST(UciCommand, SetOptionNamesAndValuesMayHoldBlanks) {
    const std::optional<SetOptionCommand> overhead = parse_setoption(split_words("name Move Overhead value 250"));
    ASSERT_TRUE(overhead);
    EXPECT_EQ(overhead->name, "Move Overhead");
    EXPECT_EQ(overhead->value, "250");
    const std::optional<SetOptionCommand> button = parse_setoption(split_words("name Clear Hash"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->name, "Clear Hash");
    EXPECT_EQ(button->value, "");
    const std::optional<SetOptionCommand> path = parse_setoption(split_words("name Book File value /a b/c.bin"));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->value, "/a b/c.bin");
    for (const char* words : {"", "Hash value 3", "name", "name value 3"}) {
        EXPECT_FALSE(parse_setoption(split_words(words))) << words;
    }
}

TEST(UciCommand, OptionNamesCompareWithoutCase) {
    EXPECT_TRUE(same_name("move overhead", "Move Overhead"));
    // The whole names must agree: a prefix is not enough.
    EXPECT_FALSE(same_name("Hash", "Hashes"));
}

// Elo is used only if the engine has both UCI_LimitStrength and UCI_Elo; an engine with UCI_Elo
// alone falls back to Skill Level, and one with neither gets no command.
TEST(EngineOptions, KnowledgeMapsToEloThenSkillLevelThenNothing) {
    const EngineOption limit{"UCI_LimitStrength", "check", "false", 0, 0};
    const EngineOption elo{"UCI_Elo", "spin", "1350", 1350, 2850};
    const EngineOption skill{"Skill Level", "spin", "20", 0, 20};
    const EngineOption hash{"Hash", "spin", "16", 1, 33554432};
    struct Case {
        std::vector<EngineOption> options;
        int knowledge;
        std::vector<std::string> commands;
    };
    // Levels 1 and 2 ask for Elo 1400 and 1800, and level 3 switches the limit off. An Elo below
    // the engine's minimum is raised to it, so 1400 becomes 1500 in a range from 1500 to 3000. On
    // a Skill Level from 0 to 20 the levels give 4, 10 and 20.
    const std::vector<Case> cases = {
        {{hash, skill, limit, elo},
         1,
         {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1400"}},
        {{limit, elo}, 2, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1800"}},
        {{limit, elo}, 3, {"setoption name UCI_LimitStrength value false"}},
        {{limit, EngineOption{"UCI_Elo", "spin", "1500", 1500, 3000}},
         1,
         {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1500"}},
        {{hash, skill}, 1, {"setoption name Skill Level value 4"}},
        {{hash, skill}, 2, {"setoption name Skill Level value 10"}},
        {{hash, skill}, 3, {"setoption name Skill Level value 20"}},
        {{elo, skill}, 1, {"setoption name Skill Level value 4"}},
        {{hash}, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strength_commands(c.options, c.knowledge), c.commands) << c.knowledge;
    }
}

TEST(EngineOptions, EloMapsToTheEnginesEloRangeThenSkillLevelThenNothing) {
    const EngineOption limit{"UCI_LimitStrength", "check", "false", 0, 0};
    const EngineOption elo{"UCI_Elo", "spin", "1350", 1350, 2850};
    const EngineOption skill{"Skill Level", "spin", "20", 0, 20};
    struct Case {
        std::vector<EngineOption> options;
        int elo;
        std::vector<std::string> commands;
    };
    // The skill value is rounded down: Elo 1600 lies 250 of 850 points up, 250 * 20 / 850 is 5.88,
    // and 5 is sent. With a range from 1 to 9, Elo 1775 is halfway, so 1 + 8 / 2 gives 5. An Elo
    // above 2200 stays at the top value.
    const std::vector<Case> cases = {
        {{skill, limit, elo},
         1600,
         {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1600"}},
        {{limit, elo}, 2500, {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 2500"}},
        // Kept within the engine's range.
        {{limit, EngineOption{"UCI_Elo", "spin", "1500", 1500, 2000}},
         1350,
         {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1500"}},
        {{limit, EngineOption{"UCI_Elo", "spin", "1500", 1500, 2000}},
         2400,
         {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 2000"}},
        // Skill Level: as far up as the Elo lies from 1350 to 2200.
        {{skill}, 1350, {"setoption name Skill Level value 0"}},
        {{skill}, 1775, {"setoption name Skill Level value 10"}},
        {{skill}, 2200, {"setoption name Skill Level value 20"}},
        {{skill}, 2500, {"setoption name Skill Level value 20"}},
        {{EngineOption{"Skill Level", "spin", "5", 1, 9}}, 1775, {"setoption name Skill Level value 5"}},
        {{limit, skill}, 1600, {"setoption name Skill Level value 5"}},
        {{}, 1600, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elo_strength_commands(c.options, c.elo), c.commands) << c.elo;
    }
}

}  // namespace
}  // namespace tornval::uci
