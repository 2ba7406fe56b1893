/*
 * Checks that a transcript of engine lines keeps its text, byte total, line kinds and its indexes
 * of the newest position and status lines in agreement while it is edited. A randomised test
 * applies thousands of edits and after each one compares the indexes with a plain backward walk,
 * under wide and tight limits. The tests after it use a few fixed lines to pin exact results:
 * which lines are dropped, what a replacement does to the indexes, and which calls observers get,
 * in which order and with what already stored.
 */
#include "engine/transcript.h"

#include "engine/protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// What a reader walking from the newest line back to the oldest would find.
template <typename Test>
std::optional<std::size_t> walk_newest(const Transcript& transcript, Test test) {
    // Counting down from size() and using i - 1 keeps the unsigned index from wrapping below zero;
    // an empty transcript skips the loop.
    for (std::size_t i = transcript.size(); i > 0; --i) {
        if (test(transcript.line(i - 1))) return i - 1;
    }
    return std::nullopt;
}

// Expected values are worked out afresh from the stored text, so an index or kind left stale by an
// edit shows up at once, with the step that caused it.
void expect_index_matches_walk(const Transcript& transcript, int step) {
    EXPECT_EQ(transcript.newest_position_line(),
              walk_newest(transcript, [](const std::string& l) { return protocol::is_position_line(l); }))
        << "step " << step;
    EXPECT_EQ(transcript.newest_status_line(),
              walk_newest(transcript, [](const std::string& l) { return protocol::is_status_line(l); }))
        << "step " << step;
    const std::optional<std::size_t> position = transcript.newest_position_line();
    // With no position line left the field must be empty, not the one remembered from a line since
    // dropped or replaced.
    EXPECT_EQ(transcript.newest_position_field(),
              position ? protocol::position_field(transcript.line(*position)) : std::string())
        << "step " << step;
    // ASSERT leaves this helper at the first wrong kind, and the caller's HasFailure check then
    // ends the run.
    for (std::size_t i = 0; i < transcript.size(); ++i)
        ASSERT_EQ(transcript.kind(i), engine_reply::classify(transcript.line(i)).kind) << "step " << step;
}

// The pool mixes position lines, status lines and lines that are neither, among them the bare
// "position". It is small, so equal lines often stand in the transcript together and the index has
// to pick the newest.
const std::vector<std::string> LINE_POOL = {
    "position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "position \"4k3/8/8/8/8/8/8/4K3\" w",
    "# variant checkers",
    "position 8/8/8/8/8/8/8/8 w",
    "position",
    "Illegal move",
    "White to move",
    "kill",
    "#info depth 3",
    ">> getboard\n",
    "error write to pipe",
    "moves e2e4 e7e5",
    "1/2-1/2",
    "Error in move",
};

// The walk agrees with the index also while small limits let old lines go.
class TranscriptEdits : public testing::TestWithParam<std::pair<std::size_t, std::size_t>> {};

TEST_P(TranscriptEdits, IndexEqualsWalkOverRandomEdits) {
    // A fixed seed with mt19937 and plain remainders gives the same edits on every run, so a
    // failing step can be reached again.
    std::mt19937 random(20240607);
    const auto [max_lines, max_bytes] = GetParam();
    Transcript transcript(max_lines, max_bytes);
    auto pick = [&] { return LINE_POOL[random() % LINE_POOL.size()]; };
    for (int step = 0; step < 5000; ++step) {
        // Out of 100 draws 60 append one line, 10 append a batch, 25 replace, 2 assign and 3
        // clear. Only about one step in twenty resets the contents, which leaves room for the
        // limits to be reached in between.
        const unsigned op = random() % 100;
        if (op < 60) {
            transcript.append(pick());
        } else if (op < 70) {
            // Batches hold 0 to 3 lines, so the empty batch is tried too.
            std::vector<std::string> batch(random() % 4);
            for (std::string& line : batch) line = pick();
            transcript.append_lines(std::move(batch));
        } else if (op < 95) {
            // The index may equal size(), one past the last line: with 4 lines it runs from 0 to
            // 4. That mixes ignored replacements in with the real ones.
            const std::size_t index = transcript.size() == 0 ? 0 : random() % (transcript.size() + 1);
            transcript.replace(index, pick());
        } else if (op < 97) {
            std::vector<std::string> all(random() % 6);
            for (std::string& line : all) line = pick();
            transcript.assign(std::move(all));
        } else {
            transcript.clear();
        }
        expect_index_matches_walk(transcript, step);
        EXPECT_LE(transcript.size(), max_lines);
        std::size_t bytes = 0;
        for (const std::string& line : transcript.lines()) bytes += line.size();
        EXPECT_EQ(transcript.bytes(), bytes);
        // A lone line may be longer than the byte limit because the newest line is kept whatever
        // its length, so the limit binds only from two lines up.
        if (transcript.size() > 1) {
            EXPECT_LE(bytes, max_bytes);
        }
        // Stops at the first bad step; the damage would otherwise be reported again on the steps
        // that follow.
        if (HasFailure()) return;
    }
}

// Each tight pair makes a different limit bite. Seven lines of at most 52 bytes make 364, well
// under 1000, so there only the line limit drops lines. With 60 bytes the shortest pool line, of 4
// bytes, fits 15 times, so the limit of 100 lines is never reached.
INSTANTIATE_TEST_SUITE_P(Limits, TranscriptEdits,
                         testing::Values(std::pair{Transcript::DEFAULT_MAX_LINES, Transcript::DEFAULT_MAX_BYTES},
                                         std::pair{std::size_t{7}, std::size_t{1000}},
                                         std::pair{std::size_t{100}, std::size_t{60}}));

TEST(Transcript, BeyondTheLimitsTheOldestLinesGoAndObserversHearOfIt) {
    Transcript transcript(3, 1000);
    std::vector<std::size_t> dropping;
    int dropped = 0;
    Transcript::Observer observer;
    observer.dropping = [&](std::size_t count) { dropping.push_back(count); };
    observer.dropped = [&] { ++dropped; };
    transcript.add_observer(observer);
    transcript.append("position 8/8");
    // One line plus four makes five against a limit of three, so the two oldest go: the position
    // line and "a". The whole batch causes one dropping call with the count 2 and one dropped
    // call, not a pair for each line.
    transcript.append_lines({"a", "b", "c", "d"});
    EXPECT_EQ(transcript.lines(), (std::deque<std::string>{"b", "c", "d"}));
    EXPECT_EQ(dropping, std::vector<std::size_t>{2});
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(transcript.newest_position_line()) << "the newest position reply went with the old lines";
    // A line longer than the byte limit stays alone: the newest line is always kept.
    Transcript small(10, 4);
    // "ab" and "cd" fill the 4 bytes exactly; the 11 bytes of the last line then push both out.
    small.append_lines({"ab", "cd", "a long line"});
    EXPECT_EQ(small.lines(), std::deque<std::string>{"a long line"});
}

TEST(Transcript, ReplacingNewestPositionFallsBackToTheOlderOne) {
    Transcript transcript;
    transcript.append("position 8/8");
    transcript.append("Black wins");
    transcript.append("position 4k3");
    transcript.replace(2, "#gone");
    EXPECT_EQ(transcript.newest_position_line(), 0u);
    EXPECT_EQ(transcript.newest_status_line(), 1u);
    // Turning the only status line into a position line moves both indexes in one edit: position
    // goes from 0 to 1, and status has nothing to fall back to.
    transcript.replace(1, "position 7k/8");
    EXPECT_EQ(transcript.newest_position_line(), 1u);
    EXPECT_EQ(transcript.newest_status_line(), std::nullopt);
}

TEST(Transcript, ReplacePastTheEndIsIgnored) {
    Transcript transcript;
    transcript.append("Illegal move");
    int replaced = 0;
    Transcript::Observer observer;
    observer.replaced = [&](std::size_t) { ++replaced; };
    transcript.add_observer(std::move(observer));
    // With one line stored, index 1 is the first one past the end. The call must neither append
    // nor reach the observer.
    transcript.replace(1, "position 8/8");
    EXPECT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript.line(0), "Illegal move");
    EXPECT_EQ(transcript.newest_position_line(), std::nullopt);
    EXPECT_EQ(replaced, 0);
}

TEST(Transcript, ClearForgetsLinesAndIndexes) {
    Transcript transcript;
    transcript.append("position 8/8");
    transcript.append("Illegal move");
    transcript.clear();
    EXPECT_EQ(transcript.size(), 0u);
    EXPECT_EQ(transcript.newest_position_line(), std::nullopt);
    EXPECT_EQ(transcript.newest_status_line(), std::nullopt);
}

TEST(Transcript, ObserverSeesTheTranscriptAfterEachChange) {
    Transcript transcript;
    std::vector<std::string> seen;
    // The callbacks read the transcript they are told about, so the recorded texts show what was
    // stored at the moment of the call: "1+2 of 3" means both lines of the batch were in before
    // its single call.
    transcript.add_observer({
        .appended =
            [&](std::size_t first, std::size_t count) {
                seen.push_back("appended " + std::to_string(first) + "+" + std::to_string(count) + " of " +
                               std::to_string(transcript.size()) + ": " + transcript.line(first));
            },
        .replaced =
            [&](std::size_t index) {
                seen.push_back("replaced " + std::to_string(index) + ": " + transcript.line(index));
            },
        .cleared = [&] { seen.push_back("cleared, size " + std::to_string(transcript.size())); },
        .dropping = {},
        .dropped = {},
    });
    transcript.append("a");
    transcript.append_lines({"b", "c"});
    // An empty batch makes no call, hence no entry for it below.
    transcript.append_lines({});
    transcript.replace(0, "z");
    transcript.clear();
    // An assign is heard as cleared and then one appended for all its lines. The new lines are
    // already in when cleared is called, which is why it reports size 2, so an observer must not
    // take cleared to mean an empty transcript.
    transcript.assign({"x", "y"});
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "appended 0+1 of 1: a",
                        "appended 1+2 of 3: b",
                        "replaced 0: z",
                        "cleared, size 0",
                        "cleared, size 2",
                        "appended 0+2 of 2: x",
                    }));
}

TEST(Transcript, EveryObserverHearsEveryChange) {
    Transcript transcript;
    std::vector<std::string> seen;
    for (const char* name : {"console", "board"}) {
        Transcript::Observer observer;
        // The name is captured by value because the loop variable is gone by the time the observer
        // is called. Observers are expected to hear a change in the order they were added.
        observer.appended = [&seen, name](std::size_t first, std::size_t count) {
            seen.push_back(std::string(name) + " " + std::to_string(first) + "+" + std::to_string(count));
        };
        transcript.add_observer(std::move(observer));
    }
    transcript.append("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"console 0+1", "board 0+1"}));
}

TEST(Transcript, LinesClassifiedBeforeTheyCameAreTakenAsTheyWere) {
    Transcript transcript;
    std::vector<std::string> lines = {"position \"8/8/8/8/8/8/8/8\" w", "Your move"};
    std::vector<engine_reply::Reply> replies;
    // Classifying has to come before the move below, which gives the strings away. Replies and
    // lines are matched by their place in the two vectors.
    for (const std::string& line : lines) replies.push_back(engine_reply::classify(line));
    transcript.append_classified(std::move(lines), replies);
    EXPECT_EQ(transcript.newest_position_field(), "8/8/8/8/8/8/8/8");
    EXPECT_EQ(transcript.newest_status_line(), 1u);
    EXPECT_EQ(transcript.kind(0), engine_reply::Kind::POSITION);
    EXPECT_EQ(transcript.kind(1), engine_reply::Kind::STATUS);
}

TEST(Transcript, EchoLinesKeepTheirLineFeedAndAreNoStatus) {
    Transcript transcript;
    transcript.append("Your move");
    // An echo with line feeds inside is stored as one line, not split at them.
    transcript.append(">> e2e4\ne7e5\n");
    EXPECT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript.line(1), ">> e2e4\ne7e5\n");
    EXPECT_EQ(transcript.newest_status_line(), 0u);
}

}  // namespace
