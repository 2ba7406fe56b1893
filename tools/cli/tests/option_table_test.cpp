/*
 * Checks the command line reader from the inside out: first read_arguments with good and bad
 * words, then the help layout, then read_command_line as a main would call it. One table, built
 * over a Settings that each test owns, has a row for each way of taking words and most of the
 * ready-made setters. The expected messages and help are compared in full, so a change of wording
 * or column width in the reader must be made here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_table.h"

namespace tool_cli {
namespace {

// Everything a command line of the test table can set.
struct Settings {
    int count = 3;
    std::string name = "default";
    double rate = 0.5;
    bool quiet = false;
    std::vector<std::string> engine;
    std::string first;
    std::vector<std::string> rest;
};

// The rows keep references into settings, so it must outlive the table returned. Two rows are
// there for the help: --name has no help text and is left out, and --engine is too long to share a
// line with its help.
OptionTable table_of(Settings& settings) {
    return {"tool",
            "usage: tool [options] FIRST REST...\n",
            {
                {"--count", Takes::VALUE, "N", "how many (3)", whole_number(settings.count, 1, 9)},
                {"--name", Takes::VALUE, "NAME", "", text(settings.name)},
                {"--rate", Takes::VALUE, "R", "how fast (0.5)", decimal(settings.rate)},
                {"--quiet", Takes::NOTHING, "", "no chatter", flag(settings.quiet)},
                {"--engine", Takes::WORDS, "KEY=VALUE... and more words", "an engine\nwith two lines",
                 words(settings.engine)},
                {"FIRST", Takes::VALUE, "", "the first operand", text(settings.first)},
                {"REST", Takes::WORDS, "", "the others", words(settings.rest)},
            }};
}

TEST(OptionTable, ReadsOptionsOperandsAndTheirWordsInAnyOrder) {
    Settings settings;
    const OptionTable table = table_of(settings);
    // The second --count overrides the first, so 2 stays and not 7. The first --engine stops at
    // --quiet; the second is followed at once by --count, gets no words and adds nothing. "-0.25"
    // has one dash and so passes as a value. The plain words a, b and c lie between options and
    // still fill FIRST, then REST twice.
    EXPECT_EQ(read_arguments(table.options, {"a", "--count", "7", "--engine", "cmd=x", "name=y", "--quiet", "b",
                                             "--rate", "-0.25", "c", "--name", "n", "--engine", "--count", "2"}),
              "");
    EXPECT_EQ(settings.count, 2);
    EXPECT_EQ(settings.name, "n");
    EXPECT_EQ(settings.rate, -0.25);
    EXPECT_TRUE(settings.quiet);
    EXPECT_EQ(settings.engine, (std::vector<std::string>{"cmd=x", "name=y"}));
    EXPECT_EQ(settings.first, "a");
    EXPECT_EQ(settings.rest, (std::vector<std::string>{"b", "c"}));
}

TEST(OptionTable, SaysWhatIsWrongWithACommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // The bad counts fail for different reasons: "x" has no digits, "10" is above the limit of 9,
    // "4x" has a character left over and "" is empty. "inf" is a number to strtod but is refused
    // as not finite.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--count"}, "--count needs a value"},
        {{"--count", "--quiet"}, "--count needs a value"},
        {{"--count", "x"}, "--count takes a whole number from 1 to 9"},
        {{"--count", "10"}, "--count takes a whole number from 1 to 9"},
        {{"--count", "4x"}, "--count takes a whole number from 1 to 9"},
        {{"--count", ""}, "--count takes a whole number from 1 to 9"},
        {{"--rate", "fast"}, "--rate takes a number"},
        {{"--rate", "inf"}, "--rate takes a number"},
        {{"-h"}, ""},  // an operand here: only read_command_line takes it for the help
    };
    for (const Case& c : cases) {
        // New settings for each case, so nothing set by one case reaches the next. They are
        // declared before the table, which refers to them.
        Settings settings;
        EXPECT_EQ(read_arguments(table_of(settings).options, c.arguments), c.problem) << c.arguments[0];
    }
    Settings settings;
    const std::vector<Option> one_operand = {{"FILE", Takes::VALUE, "", "a file", text(settings.first)}};
    // a uses up the only operand row, so b finds none left.
    EXPECT_EQ(read_arguments(one_operand, {"a", "b"}), "unexpected b");
    const std::vector<Option> a_switch = {{"--quiet", Takes::NOTHING, "", "no chatter", flag(settings.quiet)}};
    // A switch takes no word after it, so "please" is read as an operand, and this table has no
    // operand rows.
    EXPECT_EQ(read_arguments(a_switch, {"--quiet", "please"}), "unexpected please");
    // A row may bring a setter of its own; the reader puts the row's name before the text it
    // returns, which is why the text starts with "is".
    const std::vector<Option> choice = {
        {"--variant", Takes::VALUE, "chess|checkers", "the game",
         [](const std::vector<std::string>& words) { return words[0] == "chess" ? "" : "is chess or checkers"; }}};
    EXPECT_EQ(read_arguments(choice, {"--variant", "go"}), "--variant is chess or checkers");
}

TEST(OptionTable, TheHelpListsEveryRowWithItsHelpInOneColumn) {
    Settings settings;
    // --name is missing because its help is empty. The left part of --engine is 38 characters,
    // over the 27 that fit, so both lines of its help go below it. The operands come first
    // although the table lists them last.
    EXPECT_EQ(help_text(table_of(settings)),
              "usage: tool [options] FIRST REST...\n"
              "\n"
              "arguments:\n"
              "  FIRST                      the first operand\n"
              "  REST                       the others\n"
              "\n"
              "options:\n"
              "  --count N                  how many (3)\n"
              "  --rate R                   how fast (0.5)\n"
              "  --quiet                    no chatter\n"
              "  --engine KEY=VALUE... and more words\n"
              "                             an engine\n"
              "                             with two lines\n");
}

TEST(OptionTable, TheCommandLineOfAMainGivesTheHelpAnErrorOrTheRun) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> status;
        bool help;
        std::string error;
    };
    // The second case has a valid --count before --help and still expects only the help with
    // status 0. An empty status means the tool should go on and run.
    const std::vector<Case> cases = {
        {{"tool", "a", "--count", "4"}, std::nullopt, false, ""},
        {{"tool", "--count", "4", "--help"}, 0, true, ""},
        {{"tool", "-h"}, 0, true, ""},
        {{"tool", "--count", "0"},
         2,
         false,
         "tool: --count takes a whole number from 1 to 9\n(tool --help lists the options)\n"},
    };
    for (const Case& c : cases) {
        Settings settings;
        std::vector<char*> argv;
        for (const char* word : c.arguments) {
            // The reader takes argv as main gets it, without const. The cast is sound because the
            // words are only copied into strings. There is no null pointer after the last word, so
            // the reader must go by argc alone.
            argv.push_back(const_cast<char*>(word));
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::optional<int> status =
            read_command_line(table_of(settings), static_cast<int>(argv.size()), argv.data());
        // Both captures are ended before the checks below, so that the message of a failed check
        // reaches the real output.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.arguments.back();
        EXPECT_EQ(out, c.help ? help_text(table_of(settings)) : "") << c.arguments.back();
        EXPECT_EQ(error, c.error) << c.arguments.back();
    }
}

}  // namespace
}  // namespace tool_cli
