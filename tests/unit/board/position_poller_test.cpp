#include "board/position_poller.h"

#include "board/board_text.h"
#include "engine/protocol.h"
#include "engine/transcript.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const std::string AFTER_E2E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";

// Records every effect of a tick as text; sent commands are echoed into the
// transcript as the console does.
class RecordingHost : public PollerHost {
public:
    bool ready = true;
    Transcript lines;
    std::string program = "tornval.exe";
    int knowledge = 0;
    int elo = 0;
    int seconds = 7;
    Events events;

    bool forms_ready() const override { return ready; }
    const Transcript& transcript() const override { return lines; }
    std::string prog_name() const override { return program; }
    void set_caption(const std::string& text) override { events.push_back("caption " + text); }
    void set_application_title(const std::string& text) override { events.push_back("title " + text); }
    void send_command(const std::string& text) override {
        events.push_back("send " + text);
        lines.append(std::string(protocol::ECHO_PREFIX) + text + "\n");
    }
    int checked_knowledge() const override { return knowledge; }
    int chosen_elo() const override { return elo; }
    int get_time_sec() const override { return seconds; }
    void draw_position(const std::string& text) override { events.push_back("draw " + text); }
    void mark_square(int index) override { events.push_back("mark " + board::square_name(index)); }
    void paint() override { events.push_back("paint"); }
    void set_status(const std::string& text) override { events.push_back("status " + text); }

    // Runs one tick and returns only what it did.
    Events tick(PositionPoller& poller) {
        events.clear();
        poller.tick(*this);
        return events;
    }
};

// A poller past its start-up tick, showing placement and no status.
class PollerAfterStartup : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) host.tick(poller);
        host.lines.clear();
    }

    // Accepts placement as the shown board.
    void show(const std::string& placement) {
        host.lines.append("position " + placement);
        host.tick(poller);
        ASSERT_EQ(poller.board_text(), placement);
        ASSERT_EQ(poller.retry_count(), 0);
    }

    RecordingHost host;
    PositionPoller poller;
};

// An engine started later gets the same exchange, with the options and the
// engine's name as they stand then; the tenth tick's stays once per run.
TEST(PositionPoller, ALaterStartGetsTheWholeExchangeAsTheOptionsStandNow) {
    RecordingHost host;
    PositionPoller poller;
    host.knowledge = 1;
    for (int i = 0; i < 10; ++i) host.tick(poller);
    host.knowledge = 2;
    host.seconds = 15;
    host.program = "stockfish";
    host.events.clear();
    poller.send_startup_exchange(host);
    EXPECT_EQ(host.events, (Events{"send load lastgame.mvg", "send style knowledge2", "caption stockfish", "send st 15",
                                   "send getboard"}));
    for (int i = 11; i < 600; ++i)
        for (const std::string& event : host.tick(poller)) ASSERT_FALSE(event.starts_with("send")) << i;
}

TEST(PositionPoller, TicksBeforeFormsReadyAreNotCounted) {
    RecordingHost host;
    PositionPoller poller;
    host.ready = false;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(host.tick(poller).empty());
    EXPECT_EQ(poller.tick_count(), 0u);

    host.ready = true;
    EXPECT_EQ(host.tick(poller), (Events{"caption tornval", "title tornval"}));
    for (int i = 2; i < 10; ++i) EXPECT_TRUE(host.tick(poller).empty()) << i;
    EXPECT_FALSE(poller.startup_done());
    EXPECT_FALSE(host.tick(poller).empty());
    EXPECT_TRUE(poller.startup_done());
    EXPECT_EQ(poller.tick_count(), 10u);
}

TEST(PositionPoller, StartupSequenceFollowsTheOptions) {
    struct Case {
        int knowledge;
        int elo;
        int seconds;
        Events expected;
    };
    const std::vector<Case> cases = {
        {2,
         0,
         10,
         {"send load lastgame.mvg", "send style knowledge2", "caption tornval", "send st 10", "send getboard"}},
        {0, 0, 7, {"send load lastgame.mvg", "caption tornval", "send st 7", "send getboard"}},
        {1, 0, 3, {"send load lastgame.mvg", "send style knowledge1", "caption tornval", "send st 3", "send getboard"}},
        {3,
         0,
         30,
         {"send load lastgame.mvg", "send style knowledge3", "caption tornval", "send st 30", "send getboard"}},
        // A chosen Elo goes in place of the Knowledge level, checked or not.
        {2,
         1600,
         7,
         {"send load lastgame.mvg", "send style elo 1600", "caption tornval", "send st 7", "send getboard"}},
        {0,
         1350,
         5,
         {"send load lastgame.mvg", "send style elo 1350", "caption tornval", "send st 5", "send getboard"}},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        PositionPoller poller;
        host.knowledge = c.knowledge;
        host.elo = c.elo;
        host.seconds = c.seconds;
        for (int i = 1; i < 10; ++i) host.tick(poller);
        EXPECT_EQ(host.tick(poller), c.expected) << c.knowledge << " " << c.elo << " " << c.seconds;
        for (int i = 11; i < 600; ++i) {
            for (const std::string& event : host.tick(poller)) ASSERT_FALSE(event.starts_with("send")) << i;
        }
    }
}

TEST(PositionPoller, NameIsRefreshedAtTicksOneAnd257) {
    RecordingHost host;
    PositionPoller poller;
    host.program = "/opt/engines/tornval.exe";
    EXPECT_EQ(host.tick(poller), (Events{"caption tornval", "title tornval"}));
    host.program = "other.exe";
    for (std::uint32_t i = 2; i <= 256; ++i) {
        for (const std::string& event : host.tick(poller)) {
            if (i != 10) {
                ASSERT_FALSE(event.starts_with("caption") || event.starts_with("title")) << i;
            }
        }
    }
    EXPECT_EQ(host.tick(poller), (Events{"caption other", "title other"}));
    EXPECT_EQ(poller.tick_count(), 257u);
    EXPECT_TRUE(host.tick(poller).empty());
}

TEST_F(PollerAfterStartup, LongerChangedFieldIsDrawnAndItsTwoSquaresMarked) {
    show(START);
    host.lines.append("position " + AFTER_E2E4 + " b KQkq e3 0 1");
    EXPECT_EQ(host.tick(poller), (Events{"draw " + AFTER_E2E4, "mark e4", "mark e2", "paint"}));
    EXPECT_EQ(poller.board_text(), AFTER_E2E4);
    EXPECT_EQ(poller.retry_count(), 0);
}

TEST_F(PollerAfterStartup, ShorterFieldCoveringTheBoardIsTakenAtOnce) {
    show("4k3/8/8/8/8/8/3p4/3RK3");
    host.lines.append("position 4k3/8/8/8/8/8/3R4/4K3");
    EXPECT_EQ(host.tick(poller),
              (Events{"send getboard", "draw 4k3/8/8/8/8/8/3R4/4K3", "mark d2", "mark d1", "paint"}));
    EXPECT_EQ(poller.retry_count(), 0);
}

TEST_F(PollerAfterStartup, ShortFieldIsHeldBackOnceThenTaken) {
    show(START);
    host.lines.append("position rnbqkbnr/pppp");
    host.lines.append("Thinking");
    EXPECT_EQ(host.tick(poller), (Events{"send getboard"}));
    EXPECT_EQ(poller.retry_count(), 1);
    EXPECT_EQ(poller.board_text(), START);

    host.lines.append("position rnbqkbnr/pppp");
    EXPECT_EQ(host.tick(poller), (Events{"send getboard", "draw rnbqkbnr/pppp", "paint", "status Thinking"}));
    EXPECT_EQ(poller.retry_count(), 0);
    EXPECT_EQ(poller.board_text(), "rnbqkbnr/pppp");
}

TEST_F(PollerAfterStartup, HeldBackMarkerSurvivesAnUnchangedField) {
    show(START);
    host.lines.append("position rnbqkbnr/pppp");
    host.tick(poller);
    ASSERT_EQ(poller.retry_count(), 1);

    host.lines.append("position " + START);
    host.lines.append("Your move");
    EXPECT_EQ(host.tick(poller), (Events{"status Your move"}));
    EXPECT_EQ(poller.retry_count(), 1);

    // The next differing field is taken however short it is.
    host.lines.append("position 8/8");
    EXPECT_EQ(host.tick(poller), (Events{"send getboard", "draw 8/8", "paint", "status Your move"}));
    EXPECT_EQ(poller.retry_count(), 0);
}

TEST_F(PollerAfterStartup, MarksOnlyWhenExactlyTwoSquaresChange) {
    struct Case {
        std::string old_text;
        std::string new_text;
        Events marks;
    };
    const std::vector<Case> cases = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", "r3k2r/8/8/8/8/8/8/R4RK1", {}},
        {"4k3/8/8/3pP3/8/8/8/4K3", "4k3/8/3P4/8/8/8/8/4K3", {}},
        {"", "4k3/8/8/8/8/8/8/4K3", {"mark e8", "mark e1"}},
        {"", "4k3/8/8/8/8/8/8/3QK3", {}},
        {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/5K2", {"mark e1", "mark f1"}},
    };
    for (const Case& c : cases) {
        poller.clear_board_text();
        if (!c.old_text.empty()) show(c.old_text);
        host.lines.append("position " + c.new_text);
        Events events = host.tick(poller);
        std::erase_if(events, [](const std::string& e) { return !e.starts_with("mark"); });
        EXPECT_EQ(events, c.marks) << c.new_text;
        EXPECT_EQ(poller.board_text(), c.new_text);
    }
}

TEST_F(PollerAfterStartup, OnlyTheNewestPositionLineCounts) {
    show(START);
    host.lines.append("position " + AFTER_E2E4);
    const std::string after_d2d4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR";
    host.lines.append("position " + after_d2d4 + " b");
    host.lines.append("#info");
    EXPECT_EQ(host.tick(poller), (Events{"draw " + after_d2d4, "mark d4", "mark d2", "paint"}));
    EXPECT_EQ(poller.board_text(), after_d2d4);
}

TEST_F(PollerAfterStartup, QuotedPlacementIsReadWithoutQuotes) {
    host.lines.append("position \"" + START + "\" w");
    EXPECT_EQ(host.tick(poller).front(), "draw " + START);
}

TEST_F(PollerAfterStartup, UnchangedFieldDrawsNothingButStatusStillShows) {
    show(START);
    host.lines.append("Illegal move");
    host.lines.append("position " + START);
    EXPECT_EQ(host.tick(poller), (Events{"status Illegal move"}));
}

TEST_F(PollerAfterStartup, StatusShowsNewestPlainLineAndKeepsItOtherwise) {
    struct Case {
        std::string line;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"Illegal move", true},
        {"Error with a capital", true},
        {"kill", true},
        {"an error here", false},
        {"#comment", false},
        {">> e2e4\n", false},
        {"1/2-1/2", false},
        {"moves e2e4", false},
        {"error write to pipe", false},
    };
    host.lines.append("Previous");
    host.tick(poller);
    for (const Case& c : cases) {
        host.lines.append(c.line);
        const Events expected = c.shown ? Events{"status " + c.line} : Events{"status Previous"};
        EXPECT_EQ(host.tick(poller), expected) << c.line;
        host.lines.append("Previous");
    }
}

TEST(PositionPoller, StatusIsReadAfterTheTicksOwnEchoes) {
    RecordingHost host;
    PositionPoller poller;
    host.lines.append("Engine ready");
    for (int i = 1; i < 10; ++i) host.tick(poller);
    const Events events = host.tick(poller);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "status Engine ready");
    EXPECT_TRUE(host.lines.line(host.lines.size() - 1).starts_with(">> getboard"));
}

TEST(PositionPoller, NoStatusLineLeavesStatusUntouched) {
    RecordingHost host;
    PositionPoller poller;
    host.lines.append("#only comments");
    host.lines.append("error: nothing to show");
    EXPECT_EQ(host.tick(poller), (Events{"caption tornval", "title tornval"}));
}

// The algorithm written as a walk over every line, newest first, as a
// reference for the indexed poller.
class WalkingPoller {
public:
    void tick(RecordingHost& host) {
        if (!host.forms_ready()) return;
        ++ticks_;
        if (ticks_ % 256 == 1) {
            host.set_caption(protocol::engine_name(host.prog_name()));
            host.set_application_title(protocol::engine_name(host.prog_name()));
        }
        if (ticks_ == 10) {
            host.send_command("load lastgame.mvg");
            if (host.checked_knowledge() != 0) host.send_command(protocol::style_command(host.checked_knowledge()));
            host.set_caption(protocol::engine_name(host.prog_name()));
            host.send_command(protocol::time_command(host.get_time_sec()));
            host.send_command("getboard");
        }
        for (std::size_t i = host.lines.size(); i > 0; --i) {
            const std::string line = host.lines.line(i - 1);
            if (!protocol::is_position_line(line)) continue;
            const std::string field = protocol::position_field(line);
            if (field == board_) break;
            if (field.size() < board_.size()) {
                host.send_command("getboard");
                if (++retry_ == 1 && protocol::square_count(field) < 64) return;
            }
            retry_ = 0;
            board::ChangeList changes;
            board::changed_squares(field, board_, changes);
            board_ = field;
            host.draw_position(field);
            if (changes.count == 2) {
                host.mark_square(changes.squares[0]);
                host.mark_square(changes.squares[1]);
            }
            host.paint();
            break;
        }
        for (std::size_t i = host.lines.size(); i > 0; --i) {
            if (protocol::is_status_line(host.lines.line(i - 1))) {
                host.set_status(host.lines.line(i - 1));
                break;
            }
        }
    }

    void clear_board() { board_.clear(); }

private:
    std::uint32_t ticks_ = 0;
    int retry_ = 0;
    std::string board_;
};

TEST(PositionPoller, IndexedPollerActsLikeAWalkOverTheTranscript) {
    const std::vector<std::string> pool = {
        "position " + START,
        "position " + AFTER_E2E4,
        "position rnbqkbnr/pppp",
        "position 4k3/8/8/8/8/8/3R4/4K3",
        "position 4k3/8/8/8/8/8/3p4/3RK3",
        "position \"8/8/8/8/8/8/8/8\"",
        "position ",
        "position",
        "Illegal move",
        "White wins",
        "#info",
        "error: bad move",
        "moves e2e4",
        "kill",
    };
    std::mt19937 random(77);
    RecordingHost indexed_host;
    RecordingHost walking_host;
    PositionPoller indexed;
    WalkingPoller walking;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = random() % 10;
        if (op < 5) {
            const std::string& line = pool[random() % pool.size()];
            indexed_host.lines.append(line);
            walking_host.lines.append(line);
        } else if (op == 5 && random() % 20 == 0) {
            indexed_host.lines.clear();
            walking_host.lines.clear();
        } else if (op == 6 && random() % 10 == 0) {
            indexed.clear_board_text();
            walking.clear_board();
        } else {
            indexed_host.tick(indexed);
            walking_host.events.clear();
            walking.tick(walking_host);
            ASSERT_EQ(indexed_host.events, walking_host.events) << "step " << step;
        }
    }
}

}  // namespace
