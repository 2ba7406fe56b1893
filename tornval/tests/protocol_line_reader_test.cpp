/*
 * Checks how LineReader turns chunks of bytes into lines. lines_of feeds the chunks in order to a
 * reader with a small cap, calls finish and returns what the callback got, so a test compares
 * plain lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/line_reader.h"

namespace tornval::protocol {
namespace {

// Feeds the chunks and lists what came out: lines as they are, "<too long>" for refused ones.
std::vector<std::string> lines_of(const std::vector<std::string>& chunks, std::size_t cap = 16) {
    std::vector<std::string> lines;
    LineReader reader([&lines](std::string_view line,
                               bool too_long) { lines.push_back(too_long ? "<too long>" : std::string(line)); },
                      cap);
    for (const std::string& chunk : chunks) reader.feed(chunk);
    reader.finish();
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsAtLineFeedsAndDropsTheCrOfCrlf) {
    EXPECT_EQ(lines_of({"new\ngetboard\r\nquit\n"}), (Lines{"new", "getboard", "quit"}));
}

// One border falls between CR and LF: a CR that ends a chunk can't be taken as text before the
// next byte is known.
TEST(LineReader, LineSplitAcrossChunksIsJoined) {
    EXPECT_EQ(lines_of({"get", "bo", "ard\r", "\ne2", "e4\n"}), (Lines{"getboard", "e2e4"}));
}

TEST(LineReader, EmptyLinesAreKeptAndInnerCrStays) { EXPECT_EQ(lines_of({"\n\r\na\rb\n"}), (Lines{"", "", "a\rb"})); }

TEST(LineReader, UnterminatedLastLineCountsAtTheEnd) {
    EXPECT_EQ(lines_of({"new\nquit"}), (Lines{"new", "quit"}));
    EXPECT_EQ(lines_of({"new\n"}), (Lines{"new"}));
}

// 10 bytes and then 30 break the cap of 16 only together, so the count must carry over chunks.
TEST(LineReader, LineOverTheCapIsReportedOnceAndTheNextLineIsWhole) {
    const std::string long_line(40, 'x');
    EXPECT_EQ(lines_of({long_line + "\nnew\n"}), (Lines{"<too long>", "new"}));
    EXPECT_EQ(lines_of({long_line.substr(0, 10), long_line.substr(10), "\n", "new\n"}), (Lines{"<too long>", "new"}));
    EXPECT_EQ(lines_of({long_line}), (Lines{"<too long>"}));
}

// The CR of a CRLF is not counted: 16 bytes and a CR pass, 16 bytes and a z do not.
TEST(LineReader, LineOfExactlyTheCapIsKeptAlsoWithCrlf) {
    const std::string full(16, 'y');
    EXPECT_EQ(lines_of({full + "\n"}), (Lines{full}));
    EXPECT_EQ(lines_of({full + "\r\n"}), (Lines{full}));
    EXPECT_EQ(lines_of({full + "z\n"}), (Lines{"<too long>"}));
}

TEST(LineReader, BinaryBytesPassThroughAsPartOfTheLine) {
    // The length is given because the zero byte would otherwise end the string after "a".
    const std::string binary("a\0b\xff", 4);
    EXPECT_EQ(lines_of({binary + "\n"}), (Lines{binary}));
}

}  // namespace
}  // namespace tornval::protocol
