#include "board/refusal_watch.h"

#include <gtest/gtest.h>
#include <variant>

namespace {

// One event the watch sees: a command sent (and whether it was written),
// or an engine line.
struct Sent {
    std::string command;
    bool written = true;
};
struct Line {
    std::string text;
};
using Event = std::variant<Sent, Line>;

const std::string SAVE = "save /usr/games/g.mvg";
const std::string LOAD = "load /home/u/g.mvg";
const std::string REFUSED_SAVE = "error (cannot save): cannot write /usr/games/g.mvg";
const std::string REFUSED_LOAD = "error (cannot load): no such file /home/u/g.mvg";

TEST(RefusalWatch, TheEnginesFirstErrorAfterTheWatchedCommandIsItsRefusal) {
    struct Case {
        const char* what;
        std::string watched;
        std::vector<Event> events;
        std::optional<std::string> refusal;
        bool still_watching;
    };
    const std::vector<Case> cases = {
        {"a refused save", SAVE, {Sent{SAVE}, Line{REFUSED_SAVE}}, REFUSED_SAVE, false},
        {"comments come first", SAVE, {Sent{SAVE}, Line{"# saved as x"}, Line{REFUSED_SAVE}}, REFUSED_SAVE, false},
        {"a comment naming an error is no refusal",
         SAVE,
         {Sent{SAVE}, Line{"# error margin 3"}, Line{REFUSED_SAVE}},
         REFUSED_SAVE,
         false},
        {"a load refused after its getboard went out",
         LOAD,
         {Sent{LOAD}, Sent{"getboard"}, Line{REFUSED_LOAD}},
         REFUSED_LOAD,
         false},
        {"an accepted load, still waiting",
         LOAD,
         {Sent{LOAD}, Sent{"getboard"}, Line{"position 8/8/8/8/8/8/8/8 w"}},
         std::nullopt,
         true},
        {"an error after the user's next command is that command's",
         SAVE,
         {Sent{SAVE}, Sent{"e2e5"}, Line{"error (illegal move): e2e5"}},
         std::nullopt,
         false},
        {"a save that never reached the engine", SAVE, {Sent{SAVE, false}}, "error write to pipe", false},
        {"another command's failed write", SAVE, {Sent{"getboard", false}, Sent{SAVE}}, std::nullopt, true},
        {"an error before the watched command went out",
         SAVE,
         {Line{"error (illegal move): e2e5"}, Sent{SAVE}},
         std::nullopt,
         true},
        {"only the first error", SAVE, {Sent{SAVE}, Line{REFUSED_SAVE}, Line{"error (other)"}}, REFUSED_SAVE, false},
    };
    for (const Case& c : cases) {
        RefusalWatch watch;
        watch.watch(c.watched);
        std::vector<std::string> refusals;
        for (const Event& event : c.events) {
            std::optional<std::string> refusal;
            if (const Sent* sent = std::get_if<Sent>(&event))
                refusal = watch.command_sent(sent->command, sent->written);
            else
                refusal = watch.line_arrived(engine_reply::classify(std::get<Line>(event).text));
            if (refusal) refusals.push_back(*refusal);
        }
        std::vector<std::string> expected;
        if (c.refusal) expected.push_back(*c.refusal);
        EXPECT_EQ(refusals, expected) << c.what;
        EXPECT_EQ(watch.watching(), c.still_watching) << c.what;
    }
}

TEST(RefusalWatch, AStoppedWatchReportsNothing) {
    RefusalWatch watch;
    watch.watch(SAVE);
    EXPECT_FALSE(watch.command_sent(SAVE, true));
    watch.stop();
    EXPECT_FALSE(watch.line_arrived(engine_reply::classify(REFUSED_SAVE)));
}

}  // namespace
