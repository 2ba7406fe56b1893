/*
 * Holds whole conversations with UciProtocol in one process and compares the lines it writes with
 * expected ones. UciConversation ties the protocol to a ProtocolDriver: steps go in through the
 * driver, the protocol handles the events, and the replies are the driver's lines without search
 * progress. Searches are real, so the cases fix the order and number of replies but leave most
 * moves open. The last test needs no conversation and calls the option functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chess/strength.h"
#include "protocol_driver.h"
#include "uci/uci_option.h"
#include "uci/uci_protocol.h"

namespace tornval::testing {
namespace {

using uci::UciOption;
using uci::UciProtocol;

// UciProtocol with the real search, driven in the process. A small table,
// so that a test's searches take little memory.
struct UciConversation {
    // Must stay declared before protocol: members are built in this order, and the protocol's
    // constructor arguments come from the driver.
    ProtocolDriver driver;
    UciProtocol protocol{driver.output(), driver.events(), 1};

    // Attaching waits for the constructor body, when both members exist. The callbacks keep this
    // object's address, so a conversation has to stay where it was built.
    UciConversation() {
        driver.attach([this](const protocol::Event& event) { return protocol.handle(event); },
                      [this](ProtocolDriver::Clock::time_point until) { return driver.events().pop_until(until); });
    }

    // Runs the steps; the replies are the lines written, but the search's progress ("info depth ...").
    std::vector<std::string> run(const std::vector<Step>& steps) {
        // A failed wait is recorded but does not end the loop, so the later steps still run and
        // the replies can still be compared.
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::SEND: driver.send(step.text); break;
            case Step::Kind::WAIT_FOR: EXPECT_TRUE(driver.wait_for(step.text)) << "no " << step.text; break;
            case Step::Kind::END_INPUT: EXPECT_TRUE(driver.end_input()) << "the input ended, the protocol not"; break;
            case Step::Kind::RELEASE: break;
            }
        }
        // Draining comes before the lines are read, since many cases end with a send and have no
        // wait_for after it.
        driver.drain();
        return replies();
    }
    std::vector<std::string> replies() const {
        std::vector<std::string> kept;
        for (const std::string& line : driver.lines()) {
            // "info depth 3 ..." is dropped because its number and content vary between runs;
            // "info string ..." is a reply and stays. Empty lines stay too, which the perft cases
            // rely on.
            if (!line.starts_with("info ") || line.starts_with("info string ")) kept.push_back(line);
        }
        return kept;
    }
};

// Black's king on h8 is not in check, but g8, g7 and h7 are all covered, so there is no legal
// move.
const std::string STALEMATED = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// White's king on c1 may not step to b1 or b2, next to the king on a1. That leaves d1, c2 and d2,
// the three moves the perft cases list.
const std::string KINGS_ONLY = "position fen 8/8/8/8/8/8/8/k1K5 w - - 0 1";
// 70 * 1024 is 71680 characters, above the limit of 64 * 1024 = 65536 that the refusal names.
const std::string LONG_LINE(70 * 1024, 'x');

// One conversation and its full list of replies. A * stands for text the case leaves open, such as
// a move that depends on the search.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> replies;
};

// What a GUI sends while the engine searches, and what comes back, in order.
TEST(UciProtocol, AnswersCommandsAroundASearchInOrder) {
    // Each go is owed one bestmove, except when quit or the end of the input cuts the search
    // short. An infinite or ponder search holds its move back even when the result is already
    // known, as with a mate or a single legal move; "readyok" before "bestmove" shows this. A new
    // go or go perft first answers the search under way. In perft output the total adds up the
    // counts below the moves: 1 + 1 + 1 = 3 for the kings at depth 1, and 0 with no move lines for
    // the stalemate.
    const std::vector<Case> cases = {
        {"isready and stop during a search",
         {send("position startpos"), send("go infinite"), send("isready"), send("stop")},
         {"readyok", "bestmove *"}},
        {"a go during a search answers the first, and its late result is dropped",
         {send("position startpos"), send("go infinite"), send("position startpos moves e2e4"), send("go depth 1"),
          wait_for("bestmove"), wait_for("bestmove"), send("isready")},
         {"bestmove *", "bestmove *", "readyok"}},
        {"stop with no search, ponderhit with none", {send("stop"), send("ponderhit"), send("isready")}, {"readyok"}},
        {"the end of the input during a search ends it with no move",
         {send("position startpos"), send("go infinite"), end_input()},
         {}},
        {"quit during a search", {send("go infinite"), send("quit")}, {}},
        {"an overlong line is refused and the next one read",
         {send(LONG_LINE), send("isready")},
         {"info string line too long: input lines are limited to 64 KiB", "readyok"}},
        {"a movetime search ends on its own", {send("go movetime 50"), wait_for("bestmove")}, {"bestmove *"}},
        {"a ponder search waits for ponderhit",
         {send("position startpos moves e2e4"), send("go ponder movetime 50"), send("isready"), send("ponderhit"),
          wait_for("bestmove")},
         {"readyok", "bestmove *"}},
        {"stop ends a ponder search", {send("go ponder wtime 1000 btime 1000"), send("stop")}, {"bestmove *"}},
        {"go mate ends at a mate short enough",
         {send("position fen k7/8/2K5/8/8/8/8/1R6 w - - 0 1"), send("go mate 2"), wait_for("bestmove")},
         {"bestmove c6c7 *"}},
        {"go infinite keeps a mate's move until stop",
         {send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), send("go infinite"), send("isready"), send("stop")},
         {"readyok", "bestmove a1a8"}},
        {"go infinite keeps the one legal move until stop",
         {send("position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1"), send("go infinite"), send("isready"), send("stop")},
         {"readyok", "bestmove a1b2"}},
        {"go infinite with no legal move waits for stop",
         {send(STALEMATED), send("go infinite"), send("isready"), send("stop")},
         {"readyok", "bestmove 0000"}},
        {"a depth search ends on its own, once",
         {send(KINGS_ONLY), send("go depth 2"), wait_for("bestmove"), send("stop"), send("isready")},
         {"bestmove *", "readyok"}},
        {"go perft counts below each move, then all of them",
         {send(KINGS_ONLY), send("go perft 2")},
         {"c1d1: *", "c1c2: *", "c1d2: *", "", "Nodes searched: *", ""}},
        {"go perft during a search answers the search first",
         {send("go infinite"), send(KINGS_ONLY), send("go perft 1"), send("go perft 0"), send("go perft"),
          send(STALEMATED), send("go perft 1")},
         {"bestmove *", "c1d1: 1", "c1c2: 1", "c1d2: 1", "", "Nodes searched: 3", "",
          "info string go perft takes a depth from 1 to 7", "info string go perft takes a depth from 1 to 7", "",
          "Nodes searched: 0", ""}},
        {"setoption during a search changes the next one",
         {send("go infinite"), send("setoption name Hash value 2"), send("isready"), send("stop"), wait_for("bestmove"),
          send("go depth 1"), wait_for("bestmove")},
         {"readyok", "bestmove *", "bestmove *"}},
    };
    for (const Case& test : cases) {
        // Every case gets a new conversation, so a position, an option such as Hash 2 or a running
        // search cannot leak into the next.
        UciConversation conversation;
        expect_replies(test.replies, conversation.run(test.steps), test.name);
    }
}

// The first comparison takes its expected lines from the protocol's own table, so it proves order
// and completeness but would follow any change to an option. The literal lines after it catch a
// changed name, default or range.
TEST(UciProtocol, UciListsTheOptionTableAsGuisKnowIt) {
    UciConversation conversation;
    const std::vector<std::string> lines = conversation.run({send("uci")});
    std::vector<std::string> expected = {"id name tornval " TORNVAL_VERSION, "id author the Marlivant developers"};
    for (const UciOption& option : conversation.protocol.options()) expected.push_back(uci::option_line(option));
    expected.emplace_back("uciok");
    // Compares the whole output, so an extra, missing or reordered line fails.
    EXPECT_EQ(lines, expected);
    // The lines GUIs have been reading, unchanged.
    for (const char* line : {
             "option name Hash type spin default 32 min 1 max 32768",
             "option name Clear Hash type button",
             "option name Ponder type check default false",
             "option name Knowledge type spin default 3 min 1 max 3",
             "option name UCI_LimitStrength type check default false",
             "option name UCI_Elo type spin default 1350 min 1350 max 2500",
             "option name MultiPV type spin default 1 min 1 max 256",
             "option name Threads type spin default 1 min 1 max 256",
             "option name Move Overhead type spin default 30 min 0 max 5000",
         }) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

// Every option of the table: a good value is taken without a word, and one
// out of its range, or unreadable, is refused with the range.
TEST(UciProtocol, EveryOptionTakesItsValuesAndRefusesOthersWithItsRange) {
    // One conversation serves the whole table, so values set for earlier options remain in force
    // while later ones are tried.
    UciConversation conversation;
    for (const UciOption& option : conversation.protocol.options()) {
        std::vector<std::string> good;
        std::vector<std::pair<std::string, std::string>> bad;
        const std::string set = "setoption name " + option.name;
        switch (option.type) {
        case UciOption::Type::SPIN: {
            // The same message answers a number out of range, a word and a missing value.
            const std::string range = "info string option " + option.name + " unchanged: the value must be from " +
                                      std::to_string(option.min) + " to " + std::to_string(option.max);
            // Not the top of the range: a table that size would take the memory it names.
            good = {set + " value " + std::to_string(option.min),
                    set + " value " + std::to_string(option.default_number)};
            // Tries the nearest values outside the range: for Hash, from 1 to 32768, these are 0
            // and 32769.
            bad = {{set + " value " + std::to_string(option.min - 1), range},
                   {set + " value " + std::to_string(option.max + 1), range},
                   {set + " value many", range},
                   {set, range}};
            break;
        }
        case UciOption::Type::CHECK:
            // The capitals in FALSE check that case does not matter. Being sent last, it also
            // leaves each check option off for the search at the end.
            good = {set + " value true", set + " value FALSE"};
            bad = {{set + " value yes",
                    "info string option " + option.name + " unchanged: the value must be true or false"}};
            break;
        // A button has no value to refuse, so one sent with it is ignored and the list of bad
        // commands stays empty.
        case UciOption::Type::BUTTON: good = {set, set + " value anything"}; break;
        case UciOption::Type::STRING: good = {set + " value some text", set + " value <empty>"}; break;
        }
        for (const std::string& command : good) {
            // Silence is proved by the line count not growing. This and the check of the last line
            // below count on a reply being present as soon as send returns.
            const std::size_t before = conversation.driver.lines().size();
            conversation.driver.send(command);
            EXPECT_EQ(conversation.driver.lines().size(), before) << command;
        }
        for (const auto& [command, reply] : bad) {
            conversation.driver.send(command);
            EXPECT_EQ(conversation.driver.lines().back(), reply) << command;
        }
    }
    // The table's last values are in force: the next search runs with them.
    const std::vector<std::string> replies =
        conversation.run({send("setoption name Hash value 1"), send("setoption name Threads value 1"),
                          send("setoption name MultiPV value 2"), send("go depth 1"), wait_for("bestmove")});
    // rfind with start 0 can match only at the beginning, so a result of 0 means the line starts
    // with "bestmove ". Only the last line is checked because run returns the kept lines of the
    // whole conversation, the earlier refusals included.
    EXPECT_EQ(replies.back().rfind("bestmove ", 0), 0u) << replies.back();
}

// Four commands before isready give three replies: the lower-case multipv is accepted silently.
// The refusal repeats the name as it was typed, "hash", and a setoption without the word "name" is
// answered with the usage line.
TEST(UciProtocol, OptionNamesAreReadInAnyCaseAndUnknownOnesReported) {
    UciConversation conversation;
    expect_replies(
        {"info string option hash unchanged: the value must be from 1 to 32768",
         "info string unknown option ignored: UCI_Chess960", "info string setoption needs: name NAME [value VALUE]",
         "readyok"},
        conversation.run({send("setoption name multipv value 3"), send("setoption name hash value 0"),
                          send("setoption name UCI_Chess960 value true"), send("setoption Hash 16"), send("isready")}),
        "option names");
}

// The option lines and values of each type, from a small table of its own.
TEST(UciOption, EachTypeIsListedAndReadAsGuisWriteIt) {
    // The name has a space and the minimum is negative, so both the option line and the reader
    // must cope with them.
    const UciOption spin = uci::spin_option("Depth Cap", 5, -3, 20, {});
    const UciOption check = uci::check_option("Own Book", true, {});
    const UciOption button = uci::button_option("Reset", {});
    const UciOption text = uci::string_option("Book File", "", {});
    const UciOption named = uci::string_option("Log", "engine.log", {});
    EXPECT_EQ(uci::option_line(spin), "option name Depth Cap type spin default 5 min -3 max 20");
    EXPECT_EQ(uci::option_line(check), "option name Own Book type check default true");
    EXPECT_EQ(uci::option_line(button), "option name Reset type button");
    EXPECT_EQ(uci::option_line(text), "option name Book File type string default <empty>");
    EXPECT_EQ(uci::option_line(named), "option name Log type string default engine.log");

    // One value to read and its outcome. No number means that the value must be refused with the
    // given problem; buttons and texts carry 0, since an accepted value always has a number.
    struct Read {
        const UciOption* option;
        const char* value;
        std::optional<std::int64_t> number;
        std::string text;
        std::string problem;
    };
    for (const Read& read : std::vector<Read>{
             {&spin, "-3", -3, "", ""},
             {&spin, "20", 20, "", ""},
             {&spin, "21", std::nullopt, "", "the value must be from -3 to 20"},
             {&spin, "1.5", std::nullopt, "", "the value must be from -3 to 20"},
             {&check, "True", 1, "", ""},
             {&check, "false", 0, "", ""},
             {&check, "1", std::nullopt, "", "the value must be true or false"},
             {&button, "", 0, "", ""},
             {&text, "/a b/c.bin", 0, "/a b/c.bin", ""},
             {&text, "<empty>", 0, "", ""},
         }) {
        // Declared anew for each read, so a message from a refused value cannot show up under the
        // next one.
        std::string problem;
        const std::optional<uci::OptionValue> value = uci::read_option_value(*read.option, read.value, problem);
        EXPECT_EQ(value.has_value(), read.number.has_value()) << read.option->name << " " << read.value;
        if (value) {
            EXPECT_EQ(value->number, *read.number) << read.value;
            EXPECT_EQ(value->text, read.text) << read.value;
        }
        EXPECT_EQ(problem, read.problem) << read.value;
    }
    const std::vector<UciOption> table = {spin, check};
    // The result points into the table itself, hence the comparison of addresses, and is usable
    // only while the table lives. Case is ignored, but the name must be whole: "Own" does not find
    // "Own Book".
    EXPECT_EQ(uci::find_option(table, "own BOOK"), &table[1]);
    EXPECT_EQ(uci::find_option(table, "Own"), nullptr);
}

}  // namespace
}  // namespace tornval::testing
