/*
 * Talks to the protocol code inside the test process, with a chess game whose search is faked, and
 * checks how style commands turn into search limits, player names and error lines. A test builds a
 * StrengthConversation, sends command lines through its driver, waits for or drains the answers,
 * and then looks at what the game recorded. The protocol owns that game and the test keeps a plain
 * pointer to it, so the pointer is good only while the conversation lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chess/chess_game.h"
#include "protocol/engine_protocol.h"
#include "protocol_driver.h"

namespace tornval::testing {
namespace {

// The strength one search was asked for.
struct AskedStrength {
    int knowledge = 0;
    // Empty when the search was limited by a knowledge level alone.
    std::optional<int> elo;

    friend bool operator==(const AskedStrength&, const AskedStrength&) = default;
};

// Chess that records the limits of every search and answers e7e5 (a hint:
// the first legal move), and whose save writes nothing: the players it was
// given are what a saved game would name.
class RecordingChessGame : public chess::ChessGame {
public:
    std::vector<std::string> think(const SearchLimits& limits, const std::atomic<bool>&, const InfoSink&) override {
        // Searching and reading the record both take the lock, so a search may run on another
        // thread than the test that calls asked().
        const std::lock_guard lock(mutex_);
        asked_.push_back({limits.knowledge, limits.elo});
        // Each reply fits the position its test reaches: e7e5 answers e2e4, and g1f3 is legal at
        // the start, where the hint is asked for.
        return {side_to_move() == 1 ? "e7e5" : "g1f3"};
    }
    bool save(const std::string&, std::string&) const override { return true; }

    [[nodiscard]] std::vector<AskedStrength> asked() const {
        const std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so the caller can compare it while further searches
        // are recorded.
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<AskedStrength> asked_;
};

struct StrengthConversation {
    // Declared before the protocol because the protocol is built from its output and events;
    // members go in reverse order, so the driver also outlives it.
    ProtocolDriver driver;
    RecordingChessGame* game = nullptr;
    std::unique_ptr<protocol::EngineProtocol> protocol;

    StrengthConversation() {
        auto owned = std::make_unique<RecordingChessGame>();
        // Taken before the move below, after which owned is null.
        game = owned.get();
        protocol = std::make_unique<protocol::EngineProtocol>(std::move(owned), driver.output(), driver.events());
        // Both callbacks hold this, so a conversation has to stay at the address where it was
        // built.
        driver.attach([this](const protocol::Event& event) { return protocol->handle(event); },
                      [this](ProtocolDriver::Clock::time_point until) { return protocol->next_event(until); });
    }
};

const std::string ENGINE = "tornval " TORNVAL_VERSION;

TEST(ProtocolStrength, StyleSetsTheLevelTheSearchAndTheSavedGameName) {
    struct Case {
        std::vector<std::string> styles;
        AskedStrength asked;
        std::string engine_name;
    };
    // With no style sent, the search gets knowledge 3 and no Elo. The Elo rows pin the borders of
    // the levels: 1599 still gives level 1 and 1600 gives level 2, 1800 is still level 2 and 2000
    // is level 3. The search gets both numbers, while the name shows the Elo whenever one is set.
    const std::vector<Case> cases = {
        {{}, {3, std::nullopt}, ENGINE + " (knowledge 3)"},
        // Checkers reads the knowledge level: the one nearest to the Elo.
        {{"style elo 1600"}, {2, 1600}, ENGINE + " (Elo 1600)"},
        {{"style elo 1350"}, {1, 1350}, ENGINE + " (Elo 1350)"},
        {{"style elo 1599"}, {1, 1599}, ENGINE + " (Elo 1599)"},
        {{"style elo 2000"}, {3, 2000}, ENGINE + " (Elo 2000)"},
        {{"style elo 2500"}, {3, 2500}, ENGINE + " (Elo 2500)"},
        {{"style knowledge1", "style elo 1800"}, {2, 1800}, ENGINE + " (Elo 1800)"},
        // A knowledge level ends the Elo.
        {{"style elo 1600", "style knowledge1"}, {1, std::nullopt}, ENGINE + " (knowledge 1)"},
        // A refused Elo changes nothing.
        {{"style elo 1700", "style elo 2501"}, {2, 1700}, ENGINE + " (Elo 1700)"},
        {{"style knowledge2", "style elo x"}, {2, std::nullopt}, ENGINE + " (knowledge 2)"},
    };
    for (const Case& c : cases) {
        StrengthConversation talk;
        for (const std::string& style : c.styles) talk.driver.send(style);
        talk.driver.send("e2e4");
        // The search has recorded its limits once its move is out; reading the record earlier
        // could find it empty.
        ASSERT_TRUE(talk.driver.wait_for("move ")) << c.engine_name;
        talk.driver.send("save /saved/game.pgn");
        talk.driver.drain();
        // Comparing with a list of one also checks that no second search was started.
        EXPECT_EQ(talk.game->asked(), std::vector<AskedStrength>{c.asked}) << c.engine_name;
        // The user opened as White, so the engine is the second player.
        EXPECT_EQ(talk.game->players().second, c.engine_name);
    }
}

TEST(ProtocolStrength, AHintIsTheFullStrengthAdviceWhateverTheElo) {
    StrengthConversation talk;
    talk.driver.send("style elo 1400");
    talk.driver.send("hint");
    ASSERT_TRUE(talk.driver.wait_for("# hint "));
    const std::vector<AskedStrength> asked = talk.game->asked();
    ASSERT_EQ(asked.size(), 1u);
    // Level 3 without an Elo, although 1400 lies between 1350 and 1599, which the table above puts
    // at level 1.
    EXPECT_EQ(asked.front(), (AskedStrength{3, std::nullopt}));
}

TEST(ProtocolStrength, AnEloOutsideTheScaleIsRefusedWithItsRange) {
    // In turn: no number, one below the range, one above it, a letter among the digits, a minus
    // sign, a second number, and a number too large for 32 bits.
    for (const char* bad : {"style elo", "style elo 1349", "style elo 2501", "style elo 16x0", "style elo -1600",
                            "style elo 1600 1700", "style elo 99999999999"}) {
        StrengthConversation talk;
        talk.driver.send(bad);
        const std::vector<std::string> lines = talk.driver.lines();
        ASSERT_EQ(lines.size(), 1u) << bad;
        EXPECT_EQ(lines.front(), "error (bad style): " + std::string(bad) + " (elo 1350 to 2500)");
    }
    StrengthConversation talk;
    talk.driver.send("style elo 1600");
    talk.driver.send("style elo  2500 ");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(talk.driver.lines().empty()) << talk.driver.lines().front();
}

}  // namespace
}  // namespace tornval::testing
