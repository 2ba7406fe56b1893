#include "board/clipboard_exchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/transcript.h"

namespace {

// Characters of one, two, three and four UTF-8 bytes; the last takes two
// UTF-16 units.
const std::string E_ACUTE = "\xC3\xA9";       // é
const std::string EURO = "\xE2\x82\xAC";      // €
const std::string KING = "\xF0\x9F\xA8\x80";  // a chess symbol beyond the first 65536

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ClipboardExchange, LengthCountsTheClipboardsUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const std::vector<Case> cases = {
        {"", 0}, {"e2e4", 4}, {E_ACUTE, 1}, {EURO, 1}, {KING, 2}, {"a" + E_ACUTE + EURO + KING + "z", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(clipboard_exchange::clipboard_length(c.text), c.units) << c.text;
}

TEST(ClipboardExchange, PastedPositionIsTrimmedLimitedAndOneLine) {
    struct Case {
        std::string clipboard;
        std::optional<std::string> position;
    };
    const std::vector<Case> cases = {
        {"  \"8/8/8/8/8/8/8/K6k w\"\n", "8/8/8/8/8/8/8/K6k w"},
        {"", ""},
        {" \n\" ", ""},
        {std::string(1023, '8'), std::string(1023, '8')},
        {std::string(1024, '8'), std::nullopt},
        // The limit is in characters, not bytes.
        {repeated(E_ACUTE, 1023), repeated(E_ACUTE, 1023)},
        {repeated(E_ACUTE, 1024), std::nullopt},
        {repeated(KING, 511) + "8", repeated(KING, 511) + "8"},
        {repeated(KING, 512), std::nullopt},
        // Trimmed first: the characters around it do not count.
        {"  " + std::string(1023, '8') + "\n\n", std::string(1023, '8')},
        // Carriage return and tab are not trimmed; a final carriage return may stay.
        {"8/8/8/8/8/8/8/K6k\r\n", "8/8/8/8/8/8/8/K6k\r"},
        {"\t8/8/8/8/8/8/8/K6k", "\t8/8/8/8/8/8/8/K6k"},
        {"\r", "\r"},
        // A line break inside would reach the engine as a second command.
        {"8/8/8/8/8/8/8/K6k\nquit", std::nullopt},
        {"8/8/8\r/8/8/8/8/K6k", std::nullopt},
        {"8/8/8/8/8/8/8/K6k\r\r", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboard_exchange::pasted_position(c.clipboard), c.position) << c.clipboard.substr(0, 40);
}

TEST(ClipboardExchange, PastedMovesAreTrimmedLimitedAndOneALine) {
    struct Case {
        std::string clipboard;
        std::optional<std::string> moves;
    };
    const std::vector<Case> cases = {
        {" \"e2e4 e7e5\" ", "e2e4\ne7e5"},
        {"", ""},
        {"1. e4 e5  2. Nf3", "1.\ne4\ne5\n\n2.\nNf3"},
        // Line feeds, carriage returns and tabs are not trimmed.
        {"e2e4\n", "e2e4\n"},
        {"e2e4\r\n", "e2e4\r\n"},
        {"e2e4\te7e5", "e2e4\te7e5"},
        {std::string(4095, 'a'), std::string(4095, 'a')},
        {std::string(4096, 'a'), std::nullopt},
        {" " + std::string(4095, 'a') + " \"", std::string(4095, 'a')},
        {repeated(EURO, 4095), repeated(EURO, 4095)},
        {repeated(EURO, 4096), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboard_exchange::pasted_moves(c.clipboard), c.moves) << c.clipboard.substr(0, 40);
}

TEST(ClipboardExchange, PastedMovesCarryNoCommandOfTheEngine) {
    struct Case {
        std::string clipboard;
        std::string moves;
    };
    const std::vector<Case> cases = {
        {"Hello, you can quit now", "Hello,\nyou\ncan\nnow"},
        {"QUIT", ""},
        {"Quit\n", ""},
        {"e2e4 quit", "e2e4"},
        {"e2e4 quit\n", "e2e4\n"},
        {"1. e4 e5 2. Nf3 new", "1.\ne4\ne5\n2.\nNf3"},
        // Each word the engine reads as a command, whatever its case.
        {"load /etc/passwd", "/etc/passwd"},
        {"save x.mvg", "x.mvg"},
        {"variant checkers", "checkers"},
        {"setboard 8/8/8/8/8/8/8/K6k", "8/8/8/8/8/8/8/K6k"},
        {"Go Force UNDO Redo Up End", ""},
        {"getboard getmoves marlivant help perft 5", "5"},
        {"st 3 movetime 10 style knowledge1", "3\n10\nknowledge1"},
        {"time 100 level 40 uci isready", "100\n40"},
        // A word between tabs or before a carriage return is still a word:
        // its whole line stays out.
        {"e2e4\tquit", ""},
        {"quit\r\ne2e4", "e2e4"},
        // Words that only contain a command word are no command.
        {"quitting newer e4go", "quitting\nnewer\ne4go"},
        {"quit, \"new\"", "quit,\n\"new"},
    };
    for (const Case& c : cases) EXPECT_EQ(clipboard_exchange::pasted_moves(c.clipboard), c.moves) << c.clipboard;
}

TEST(ClipboardExchange, CopiedPositionIsTheTrimmedPlacement) {
    EXPECT_EQ(clipboard_exchange::copied_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"),
              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
    EXPECT_EQ(clipboard_exchange::copied_position(" \"4k3/8\"\n"), "4k3/8");
    EXPECT_EQ(clipboard_exchange::copied_position(""), "");
}

TEST(ClipboardExchange, NewestMovesReplyGivesItsList) {
    struct Case {
        std::vector<std::string> lines;  // oldest first
        std::optional<std::string> moves;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{">> getmoves\n", "position 8/8"}, std::nullopt},
        {{"   moves e2e4 e7e5  "}, "e2e4 e7e5"},
        {{"moves"}, ""},
        {{"movese2e4"}, "e2e4"},
        {{"Moves e2e4"}, std::nullopt},
        {{"moves \"e2e4 e7e5\""}, "\"e2e4 e7e5\""},
        // The newest reply counts, however many lines follow it.
        {{"moves e2e4", "moves d2d4 d7d5", ">> getmoves\n", "Illegal move"}, "d2d4 d7d5"},
    };
    for (const Case& c : cases) {
        Transcript transcript;
        for (const std::string& line : c.lines) transcript.append(line);
        EXPECT_EQ(clipboard_exchange::newest_moves_list(transcript), c.moves) << c.lines.size();
    }
}

// Copy moves against an engine that answers during a given wait, or never.
TEST(ClipboardExchange, FetchMovesAsksWaitsAndLooksUpToThreeTimes) {
    struct Case {
        std::vector<std::string> before;  // the transcript before the first request
        int answered_in_wait;             // 1 to 3, 0 for never
        std::optional<std::string> moves;
        int requests;
    };
    const std::vector<Case> cases = {
        {{}, 1, "e2e4 e7e5", 1},
        {{}, 2, "e2e4 e7e5", 2},
        {{}, 3, "e2e4 e7e5", 3},
        {{}, 0, std::nullopt, 3},
        // An older reply still in the transcript is taken on the first look.
        {{"moves e2e4"}, 2, "e2e4", 1},
    };
    for (const Case& c : cases) {
        Transcript transcript;
        for (const std::string& line : c.before) transcript.append(line);
        std::vector<std::string> events;
        int waits = 0;
        const std::optional<std::string> moves = clipboard_exchange::fetch_moves(
            transcript,
            [&](const std::string& command) {
                events.push_back("send " + command);
                transcript.append(">> " + command + "\n");
            },
            [&](int milliseconds) {
                events.push_back("wait " + std::to_string(milliseconds));
                if (++waits == c.answered_in_wait) transcript.append("moves e2e4 e7e5");
            });
        EXPECT_EQ(moves, c.moves) << c.answered_in_wait;
        std::vector<std::string> expected;
        for (int i = 0; i < c.requests; ++i) {
            expected.push_back("send getmoves");
            expected.push_back("wait 1000");
        }
        EXPECT_EQ(events, expected) << c.answered_in_wait;
    }
}

}  // namespace
