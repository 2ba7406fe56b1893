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
    const std::vector<Case> cases = {
        {{}, Action::RUN, {}},
        {{"/usr/games/tornval"}, Action::RUN, {"/usr/games/tornval"}},
        {{"/opt/e/tornval-checkers", "checkers"}, Action::RUN, {"/opt/e/tornval-checkers", "checkers"}},
        {{"--help"}, Action::HELP, {}},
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
        if (c.action == Action::RUN) {
            EXPECT_EQ(line.parameters, c.parameters) << testing::PrintToString(c.arguments);
        }
    }
}

TEST(CommandLine, AnUnknownOptionIsNamedInTheError) {
    EXPECT_EQ(parse_command_line({"engine", "--colour"}).error, "unknown option '--colour'");
}

}  // namespace
