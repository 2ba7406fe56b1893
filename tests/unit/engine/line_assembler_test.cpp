/*
 * Feeds LineAssembler with chunks cut at awkward places and checks which lines come out. A chunk's
 * unfinished end stays in pending until a later chunk ends it; finished lines are then dropped if
 * empty or equal to last_line, so results depend on the chunks before. assemble_lines returns the
 * lines kept, and assemble_every_line also lists the repeats with kept set to false. The last
 * tests check the bound on pending.
 */
#include "engine/line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Feeds the chunks in order and collects every line appended.
Lines feed(LineAssembler& assembler, const std::vector<std::string>& chunks) {
    Lines all;
    for (const std::string& chunk : chunks) {
        for (std::string& line : assembler.assemble_lines(chunk)) all.push_back(std::move(line));
    }
    return all;
}

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
};

TEST(LineAssembler, SplitsDropsAndJoinsAsListed) {
    // Either CR or LF ends a line, and the empty line between the two is dropped, so "\r\n" works
    // even when split over two chunks. Repeats are compared with the last line kept, not with all
    // earlier ones: "a", "b", "a" stays whole. The s suffix keeps byte zero inside the literals.
    const std::vector<ChunkCase> cases = {
        {"CrLfEndsOneLine", {"a\r\nb\r\n"}, {"a", "b"}},
        {"EmptyLinesAreDropped", {"a\n\nb\n"}, {"a", "b"}},
        {"LoneCrEndsALine", {"a\rb\r"}, {"a", "b"}},
        {"LfCrEndsOneLine", {"a\n\rb\n"}, {"a", "b"}},
        {"OnlyLineEndsGiveNothing", {"\r\n\n\r"}, {}},
        {"ByteZeroIsAnOrdinaryCharacter", {"x\0y\n"s}, {"x\0y"s}},
        {"ByteZeroAloneIsALine", {"\0\n"s}, {"\0"s}},
        {"RepeatedLineIsDroppedAtOnce", {"a\na\n"}, {"a"}},
        {"RepeatedLineIsDroppedInALaterChunk", {"a\n", "a\n"}, {"a"}},
        {"LineReturnsAfterAnotherLine", {"a\nb\na\n"}, {"a", "b", "a"}},
        {"ComparisonIsCaseSensitive", {"a\nA\n"}, {"a", "A"}},
        {"SingleSpaceBeforeAnyLineIsDropped", {" \n"}, {}},
        {"SingleSpaceAfterAnotherLineIsKept", {"a\n \n"}, {"a", " "}},
        {"LineSplitAcrossChunksIsJoined", {"posi", "tion 8/8\n"}, {"position 8/8"}},
        {"LineSplitAcrossThreeChunksIsJoined", {"po", "sition", " 8/8\nok\n"}, {"position 8/8", "ok"}},
        {"CrAndLfInDifferentChunksEndOneLine", {"a\r", "\nb\n"}, {"a", "b"}},
        {"UnfinishedLineWaitsForItsEnd", {"a\nhalf"}, {"a"}},
        {"EmptyChunkChangesNothing", {"ha", "", "lf\n"}, {"half"}},
        {"JoinedLineEqualToLastIsDropped", {"ab\na", "b\n"}, {"ab"}},
    };
    for (const ChunkCase& c : cases) {
        // A new assembler for each row, because pending and last_line would carry over.
        LineAssembler assembler;
        EXPECT_EQ(feed(assembler, c.chunks), c.expected) << c.name;
        // Every line with the repeats marked keeps the same lines.
        LineAssembler every;
        Lines kept;
        for (const std::string& chunk : c.chunks)
            for (LineAssembler::Line& line : every.assemble_every_line(chunk))
                if (line.kept) kept.push_back(std::move(line.text));
        EXPECT_EQ(kept, c.expected) << c.name;
    }
}

TEST(LineAssembler, EveryLineListsTheRepeatsThatAreNotAppended) {
    LineAssembler assembler;
    (void)assembler.assemble_lines("position 8/8 w\n");
    std::vector<std::pair<std::string, bool>> lines;
    for (const LineAssembler::Line& line : assembler.assemble_every_line("position 8/8 w\ny\ny\n\nz\n"))
        lines.emplace_back(line.text, line.kept);
    // The first entry repeats a line of the earlier call. The empty line between "y" and "z" is
    // not listed at all, not even as a repeat.
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, bool>>{
                         {"position 8/8 w", false}, {"y", true}, {"y", false}, {"z", true}}));
    EXPECT_EQ(assembler.last_line(), "z");
}

TEST(LineAssembler, LastLineStartsAsSpaceAndFollowsAppendedLines) {
    LineAssembler assembler;
    // This starting value is why a single space before any other line is dropped as a repeat.
    EXPECT_EQ(assembler.last_line(), " ");
    EXPECT_EQ(assembler.assemble_lines("one\ntwo\ntw"), (Lines{"one", "two"}));
    EXPECT_EQ(assembler.last_line(), "two");
    EXPECT_EQ(assembler.pending(), "tw");
    // "tw" and "o" join to "two", which equals the last line. Nothing is returned, but pending has
    // to be emptied all the same.
    EXPECT_EQ(assembler.assemble_lines("o\n"), Lines{});
    EXPECT_EQ(assembler.last_line(), "two");
    EXPECT_EQ(assembler.pending(), "");
}

TEST(LineAssembler, OverlongLineKeepsItsFirstBytes) {
    LineAssembler assembler(4);
    EXPECT_EQ(feed(assembler, {"abcdefgh\nxy\n"}), (Lines{"abcd", "xy"}));
    // "ab" and "cdef" fill the bound of 4 with "abcd"; the rest, "gh" included, is lost up to the
    // line end, and "xyz" starts afresh.
    EXPECT_EQ(feed(assembler, {"ab", "cdef", "gh\nxyz\n"}), (Lines{"abcd", "xyz"}));
}

TEST(LineAssembler, FloodWithoutLineEndsStaysBounded) {
    constexpr std::size_t MAX_TAIL = 100;
    LineAssembler assembler(MAX_TAIL);
    const std::string flood(1000, 'x');
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(assembler.assemble_lines(flood).empty());
        ASSERT_LE(assembler.pending().size(), MAX_TAIL);
    }
    // "yyy" still belongs to the overlong line and is discarded. Its line end delivers the 100
    // bytes kept.
    EXPECT_EQ(assembler.assemble_lines("yyy\nnext\n"), (Lines{std::string(MAX_TAIL, 'x'), "next"}));
    EXPECT_TRUE(assembler.pending().empty());
}

TEST(LineAssembler, DefaultBoundKeepsTheLargestChunkWhole) {
    LineAssembler assembler;
    // 65533 characters and the line feed make a chunk of 65534 bytes.
    const std::string line(65534 - 1, 'p');
    EXPECT_EQ(assembler.assemble_lines(line + "\n"), Lines{line});
}

}  // namespace
