/*
 * Checks how parse_command_line sorts raw arguments into an action, a game file to open and the
 * parameters left over. Two tests walk tables of argument lists, naming the failing list in the
 * message, and a third checks the error text. Each parse starts from its own list, so the rows can
 * stand in any order.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAnswerAndEverythingElseKeepsItsMeaning) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::vector<std::string> parameters;
    };
    // The number of dashes decides: "-platform offscreen engine" keeps all three words as
    // parameters, while "--platform offscreen engine" takes its value with it and leaves only
    // "engine". After "--" even "-h" is a plain parameter.
    const std::vector<Case> cases = {
        {{}, Action::RUN, {}},
        {{"/usr/games/tornval"}, Action::RUN, {"/usr/games/tornval"}},
        {{"/opt/e/tornval-checkers", "checkers"}, Action::RUN, {"/opt/e/tornval-checkers", "checkers"}},
        {{"--help"}, Action::HELP, {}},
        {{"-h"}, Action::HELP, {}},
        {{"/opt/e/tornval", "-h"}, Action::HELP, {}},
        {{"--", "-h"}, Action::RUN, {"-h"}},
        {{"/opt/e/tornval", "--version"}, Action::VERSION, {}},
        {{"--version", "--nonsense"}, Action::VERSION, {}},
        {{"--nonsense"}, Action::ERROR, {}},
        {{"--help=x"}, Action::ERROR, {}},
        {{"-platform", "offscreen", "engine"}, Action::RUN, {"-platform", "offscreen", "engine"}},
        {{"--platform", "offscreen", "engine"}, Action::RUN, {"engine"}},
        {{"--style=fusion", "--reverse", "engine"}, Action::RUN, {"engine"}},
        {{"--", "--odd-engine-name", "chess"}, Action::RUN, {"--odd-engine-name", "chess"}},
        {{"-x"}, Action::RUN, {"-x"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.arguments);
        // Parameters matter only for a run; the empty lists in the help, version and error rows
        // are never compared.
        if (c.action == Action::RUN) {
            EXPECT_EQ(line.parameters, c.parameters) << testing::PrintToString(c.arguments);
        }
    }
}

TEST(CommandLine, OpenNamesTheGameToLoadAndLeavesTheParametersTheirMeaning) {
    struct Case {
        std::vector<std::string> arguments;
        std::string open_file;
        std::vector<std::string> parameters;
    };
    // An --open without a name is no error but gives an empty file name, and an --open after "--"
    // is passed on as a parameter.
    const std::vector<Case> cases = {
        {{"--open", "/home/u/game.mvg"}, "/home/u/game.mvg", {}},
        {{"--open=/home/u/a b.mvg"}, "/home/u/a b.mvg", {}},
        {{"--open", "g.mvg", "/opt/e/tornval-checkers", "checkers"}, "g.mvg", {"/opt/e/tornval-checkers", "checkers"}},
        {{"/opt/e/tornval", "--open", "g.mvg"}, "g.mvg", {"/opt/e/tornval"}},
        // A desktop entry's "--open %f" started without a file.
        {{"--open"}, "", {}},
        {{"--open="}, "", {}},
        // The name after --open is the file's, whatever it looks like.
        {{"--open", "--help"}, "--help", {}},
        {{"--open", "-h"}, "-h", {}},
        {{"--", "--open", "g.mvg"}, "", {"--open", "g.mvg"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::RUN) << testing::PrintToString(c.arguments);
        EXPECT_EQ(line.open_file, c.open_file) << testing::PrintToString(c.arguments);
        EXPECT_EQ(line.parameters, c.parameters) << testing::PrintToString(c.arguments);
    }
}

// The option is quoted as typed, even when a valid parameter stands before it.
TEST(CommandLine, AnUnknownOptionIsNamedInTheError) {
    EXPECT_EQ(parse_command_line({"engine", "--colour"}).error, "unknown option '--colour'");
}

}  // namespace
