#include "settings/engine_choice.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using settings::EngineChoice;

const EngineLocation STORED{"/opt/engines", "stockfish-bridge"};
const EngineLocation BUNDLED{"/usr/games", "tornval"};
const EngineLocation GIVEN{"/home/u/bin", "my-engine"};
const EngineLocation MISSING{"/no/such", "engine"};
const EngineLocation CAT{"/bin", "cat"};

// What became of one start.
enum class Outcome {
    FAILED,    // the program could not be started
    SILENT,    // it runs and has not answered
    ANSWERED,  // it answered as an engine
    REFUSED,   // it answered as no engine
};

struct Start {
    EngineLocation engine;
    Outcome outcome;
};

void run(EngineChoice& choice, const std::vector<Start>& starts) {
    for (const Start& start : starts) {
        choice.started(start.engine, start.outcome != Outcome::FAILED);
        if (start.outcome == Outcome::ANSWERED) choice.answered(start.engine);
        if (start.outcome == Outcome::REFUSED) choice.refused(start.engine);
    }
}

TEST(EngineChoice, OnlyAProgramThatAnsweredAsAnEngineIsKept) {
    using enum Outcome;
    struct Case {
        const char* what;
        std::optional<EngineLocation> stored;
        bool first_start_chosen;
        std::vector<Start> starts;
        EngineLocation kept;
    };
    const std::vector<Case> cases = {
        {"the stored engine answered", STORED, true, {{STORED, ANSWERED}}, STORED},
        {"an engine given on the command line answered", STORED, true, {{GIVEN, ANSWERED}}, GIVEN},
        {"an engine given on the command line that has not answered", STORED, true, {{GIVEN, SILENT}}, STORED},
        {"a bad engine on the command line leaves the stored one", STORED, true, {{MISSING, FAILED}}, STORED},
        {"a bad engine on a first run leaves the bundled one", std::nullopt, true, {{MISSING, FAILED}}, BUNDLED},
        {"cat on a first run", std::nullopt, true, {{CAT, REFUSED}}, BUNDLED},
        {"cat on the command line leaves the stored engine", STORED, true, {{CAT, REFUSED}}, STORED},
        {"cat stored by an older run is not kept", CAT, true, {{CAT, REFUSED}}, BUNDLED},
        {"cat, then the bundled engine offered", std::nullopt, true, {{CAT, REFUSED}, {BUNDLED, ANSWERED}}, BUNDLED},
        {"the stored engine no longer starts", STORED, true, {{STORED, FAILED}}, BUNDLED},
        {"the stored engine fails, then the bundled one is started",
         STORED,
         true,
         {{STORED, FAILED}, {BUNDLED, ANSWERED}},
         BUNDLED},
        {"another engine chosen fails; the working one stays",
         STORED,
         true,
         {{STORED, ANSWERED}, {MISSING, FAILED}},
         STORED},
        {"a change to cat, and back", STORED, true, {{STORED, ANSWERED}, {CAT, REFUSED}, {STORED, ANSWERED}}, STORED},
        {"the last of two engines that answered", STORED, true, {{STORED, ANSWERED}, {GIVEN, ANSWERED}}, GIVEN},
        {"a stored engine that failed once and then answered",
         STORED,
         true,
         {{STORED, FAILED}, {STORED, ANSWERED}},
         STORED},
        {"no start at all", STORED, true, {}, STORED},
        {"the bundled engine opening a game leaves the stored one", STORED, false, {{BUNDLED, ANSWERED}}, STORED},
        {"the bundled engine opening a game on a first run", std::nullopt, false, {{BUNDLED, ANSWERED}}, BUNDLED},
        {"an engine started after the game was opened is kept",
         STORED,
         false,
         {{BUNDLED, ANSWERED}, {GIVEN, ANSWERED}},
         GIVEN},
    };
    for (const Case& c : cases) {
        EngineChoice choice(c.stored, BUNDLED, c.first_start_chosen);
        run(choice, c.starts);
        const EngineLocation kept = choice.to_keep();
        EXPECT_EQ(kept.folder, c.kept.folder) << c.what;
        EXPECT_EQ(kept.name, c.kept.name) << c.what;
    }
}

// An answer counts for the program started last only: one that comes after
// another start (the user pressed Start again meanwhile) keeps nothing.
TEST(EngineChoice, AnAnswerCountsForTheProgramStartedLast) {
    EngineChoice choice(STORED, BUNDLED);
    choice.started(GIVEN, true);
    choice.started(BUNDLED, true);
    choice.answered(GIVEN);
    EXPECT_EQ(choice.to_keep(), STORED);
    choice.answered(BUNDLED);
    EXPECT_EQ(choice.to_keep(), BUNDLED);
}

// The game type shown for an opened game is kept only once the user's own
// engine has answered.
TEST(EngineChoice, TheBundledEngineOpeningAGameIsNoChoiceOfTheUsers) {
    EngineChoice choice(STORED, BUNDLED, false);
    run(choice, {{BUNDLED, Outcome::ANSWERED}});
    EXPECT_FALSE(choice.user_engine_started());
    run(choice, {{MISSING, Outcome::FAILED}, {GIVEN, Outcome::SILENT}});
    EXPECT_FALSE(choice.user_engine_started());
    choice.answered(GIVEN);
    EXPECT_TRUE(choice.user_engine_started());
}

}  // namespace
