#include "board/engine_options.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine_options::Options;

// Marks written as the checked items' numbers, such as {3, 30} for "3 sec"
// and "30 sec" or {2} for Knowledge "2".
Options with_marks(const std::vector<int>& seconds, const std::vector<int>& levels) {
    Options options;
    options.time_checked = {};
    for (int s : seconds)
        for (std::size_t i = 0; i < engine_options::TIME_SECONDS.size(); ++i)
            if (engine_options::TIME_SECONDS[i] == s) options.time_checked[i] = true;
    for (int l : levels)
        for (std::size_t i = 0; i < engine_options::KNOWLEDGE_LEVELS.size(); ++i)
            if (engine_options::KNOWLEDGE_LEVELS[i] == l) options.knowledge_checked[i] = true;
    return options;
}

std::string time_marks(const Options& options) {
    std::string marks;
    for (bool checked : options.time_checked) marks += checked ? 'x' : '.';
    return marks;
}

std::string knowledge_marks(const Options& options) {
    std::string marks;
    for (bool checked : options.knowledge_checked) marks += checked ? 'x' : '.';
    return marks;
}

TEST(EngineOptions, AsDesignedSevenSecondsAndNoKnowledge) {
    const Options options;
    EXPECT_EQ(time_marks(options), "..x....");
    EXPECT_EQ(knowledge_marks(options), "...");
    EXPECT_EQ(engine_options::get_time_sec(options), 7);
    EXPECT_EQ(engine_options::first_checked_knowledge(options), 0);
    EXPECT_EQ(engine_options::stored_knowledge(options), 1);
}

TEST(EngineOptions, TimeIsTheFirstCheckedItemOrSeven) {
    struct Case {
        std::vector<int> checked;
        int seconds;
    };
    const std::vector<Case> cases = {
        {{}, 7}, {{3}, 3}, {{15}, 15}, {{30}, 30}, {{20, 5}, 5}, {{3, 30}, 3}, {{3, 5, 7, 10, 15, 20, 30}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_options::get_time_sec(with_marks(c.checked, {})), c.seconds) << c.checked.size();
}

TEST(EngineOptions, SetTimeChecksOneItemAndSevenForAnyOtherNumber) {
    struct Case {
        int seconds;
        std::string marks;
    };
    const std::vector<Case> cases = {
        {3, "x......"}, {5, ".x....."},  {10, "...x..."}, {30, "......x"},
        {8, "..x...."}, {-1, "..x...."}, {0, "..x...."},  {300, "..x...."},
    };
    for (const Case& c : cases) {
        // From marks no handler would leave: every item checked.
        Options options = with_marks({3, 5, 7, 10, 15, 20, 30}, {});
        engine_options::set_time_sec(options, c.seconds);
        EXPECT_EQ(time_marks(options), c.marks) << c.seconds;
        EXPECT_EQ(knowledge_marks(options), "...") << "the knowledge items are left alone";
    }
}

// The start-up sequence and the settings file read the Knowledge marks by
// two rules: the first checked or none, and the highest checked or 1.
TEST(EngineOptions, KnowledgeSentAtStartUpAndKnowledgeStored) {
    struct Case {
        std::vector<int> checked;
        int sent;
        int stored;
    };
    const std::vector<Case> cases = {
        {{}, 0, 1}, {{1}, 1, 1}, {{2}, 2, 2}, {{3}, 3, 3}, {{1, 3}, 1, 3}, {{2, 3}, 2, 3}, {{1, 2, 3}, 1, 3},
    };
    for (const Case& c : cases) {
        const Options options = with_marks({7}, c.checked);
        EXPECT_EQ(engine_options::first_checked_knowledge(options), c.sent) << c.checked.size();
        EXPECT_EQ(engine_options::stored_knowledge(options), c.stored) << c.checked.size();
    }
}

TEST(EngineOptions, CheckKnowledgeTakesOneToThreeAndIgnoresOtherNumbers) {
    struct Case {
        long level;
        std::string marks;
    };
    const std::vector<Case> cases = {
        // A number beyond int must not wrap around to a level.
        {1, "x.."}, {2, ".x."}, {3, "..x"}, {0, "x.."}, {4, "x.."}, {-1, "x.."}, {4294967298L, "x.."},
    };
    for (const Case& c : cases) {
        Options options = with_marks({7}, {1});
        engine_options::check_knowledge(options, c.level);
        EXPECT_EQ(knowledge_marks(options), c.marks) << c.level;
        EXPECT_EQ(time_marks(options), "..x....") << "the time items are left alone";
    }
    Options none;
    engine_options::check_knowledge(none, 0);
    EXPECT_EQ(knowledge_marks(none), "...");
}

// The Knowledge items as the menu shows them, then the Strength item: "x" checked.
std::string shown_marks(const Options& options) {
    std::string marks;
    for (std::size_t i = 0; i < engine_options::KNOWLEDGE_LEVELS.size(); ++i)
        marks += engine_options::knowledge_shown_checked(options, i) ? 'x' : '.';
    return marks + (options.elo != 0 ? " x" : " .");
}

TEST(EngineOptions, SettingsEloIsAPointOfTheScaleOrNone) {
    struct Case {
        long stored;
        int elo;
    };
    const std::vector<Case> cases = {
        {0, 0},
        {1350, 1350},
        {1600, 1600},
        {2150, 2150},
        // Off the scale, between its points, at or above full strength, or
        // too big for an int: none, so the Knowledge level holds.
        {1300, 0},
        {1375, 0},
        {1601, 0},
        {2200, 0},
        {2500, 0},
        {-1600, 0},
        {4294968896L, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(engine_options::elo_from_settings(c.stored), c.elo) << c.stored;
}

TEST(EngineOptions, DialogAnswerChoosesAnEloOrFullStrength) {
    struct Case {
        int answer;
        int elo;        // chosen afterwards
        int knowledge;  // the Knowledge level to send instead, 0 for the Elo
        std::string marks;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {1600, 1600, 0, "... x", "Strength (Elo 1600)..."},
        {1350, 1350, 0, "... x", "Strength (Elo 1350)..."},
        {2150, 2150, 0, "... x", "Strength (Elo 2150)..."},
        // A number typed between the points goes to the nearest.
        {1624, 1600, 0, "... x", "Strength (Elo 1600)..."},
        {1625, 1650, 0, "... x", "Strength (Elo 1650)..."},
        {1000, 1350, 0, "... x", "Strength (Elo 1350)..."},
        // The top is full strength: Knowledge 3, no Elo.
        {2200, 0, 3, "..x .", "Strength..."},
        {2180, 0, 3, "..x .", "Strength..."},
        {9999, 0, 3, "..x .", "Strength..."},
    };
    for (const Case& c : cases) {
        Options options = with_marks({15}, {2});
        EXPECT_EQ(engine_options::choose_elo(options, c.answer), c.knowledge) << c.answer;
        EXPECT_EQ(options.elo, c.elo) << c.answer;
        EXPECT_EQ(shown_marks(options), c.marks) << c.answer;
        EXPECT_EQ(engine_options::strength_caption(options), c.caption) << c.answer;
        EXPECT_EQ(time_marks(options), "....x..") << "the time items are left alone";
    }
}

TEST(EngineOptions, AnEloHidesTheKnowledgeMarksUntilAKnowledgeItemIsPicked) {
    Options options = with_marks({7}, {2});
    EXPECT_EQ(shown_marks(options), ".x. .");
    ASSERT_EQ(engine_options::choose_elo(options, 1700), 0);
    EXPECT_EQ(shown_marks(options), "... x");
    // The level waits: the file keeps it and the start-up sends the Elo.
    EXPECT_EQ(engine_options::stored_knowledge(options), 2);
    engine_options::pick_knowledge(options, 1);
    EXPECT_EQ(shown_marks(options), "x.. .");
    EXPECT_EQ(options.elo, 0);
    EXPECT_EQ(engine_options::strength_caption(options), "Strength...");
}

TEST(EngineOptions, DialogOpensAtTheEloBeingPlayed) {
    struct Case {
        std::vector<int> knowledge;
        int elo;
        int shown;
    };
    const std::vector<Case> cases = {
        {{1}, 0, 1400}, {{2}, 0, 1800}, {{3}, 0, 2200}, {{}, 0, 2200}, {{1}, 1650, 1650}, {{3}, 1350, 1350},
    };
    for (const Case& c : cases) {
        Options options = with_marks({7}, c.knowledge);
        options.elo = c.elo;
        EXPECT_EQ(engine_options::dialog_elo(options), c.shown) << c.elo;
    }
}

}  // namespace
