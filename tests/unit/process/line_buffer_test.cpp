#include "process/line_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using process::LineBuffer;
using process::LineRules;
using Ends = LineRules::Ends;
using Overlong = LineRules::Overlong;
using Lines = std::vector<std::string>;

constexpr const char* TOO_LONG = "<too long>";

// Rules with the given ends, cap and treatment of over-long lines.
LineRules rules(Ends ends, std::size_t cap = 64, Overlong overlong = Overlong::MARK, bool last_line = true) {
    return LineRules{ends, cap, overlong, last_line};
}

// Everything the buffer gives for the chunks: the lines in order ("<too
// long>" for a marked one) and, when finish is set, what finish adds.
Lines lines_of(LineBuffer& buffer, const std::vector<std::string>& chunks, bool finish) {
    Lines lines;
    for (const std::string& chunk : chunks) buffer.append(chunk);
    if (finish) buffer.finish();
    while (const std::optional<process::Line> line = buffer.take()) {
        EXPECT_TRUE(!line->too_long || line->text.empty());
        lines.push_back(line->too_long ? TOO_LONG : line->text);
    }
    return lines;
}

struct Case {
    const char* name;
    LineRules rules;
    std::vector<std::string> chunks;
    bool finish;
    Lines lines;
    std::string unfinished;  // kept after the chunks, when not finished
};

TEST(LineBuffer, CutsAsTheRulesSay) {
    const std::vector<Case> cases = {
        {"LineFeedEndsALine", rules(Ends::LF), {"new\ngetboard\nquit\n"}, false, {"new", "getboard", "quit"}, ""},
        {"LineSplitAcrossChunksIsJoined",
         rules(Ends::LF),
         {"get", "bo", "ard\r", "\ne2", "e4\n"},
         false,
         {"getboard", "e2e4"},
         ""},
        {"CrOfCrlfIsDroppedWithLfEnds", rules(Ends::LF), {"a\r\nb\r\n"}, false, {"a", "b"}, ""},
        {"InnerCrStaysWithLfEnds", rules(Ends::LF), {"a\rb\n\r\n"}, false, {"a\rb", ""}, ""},
        {"EmptyLinesAreLines", rules(Ends::LF), {"\n\n"}, false, {"", ""}, ""},
        {"CrAndLfEachEndALine", rules(Ends::CR_OR_LF), {"a\rb\nc\r\nd\n\r"}, false, {"a", "b", "c", "", "d", ""}, ""},
        {"CrAndLfInDifferentChunks", rules(Ends::CR_OR_LF), {"a\r", "\nb\n"}, false, {"a", "", "b"}, ""},
        {"UnfinishedTailIsKept", rules(Ends::LF), {"a\nha", "l"}, false, {"a"}, "hal"},
        {"UnfinishedTailEndsInALaterChunk", rules(Ends::CR_OR_LF), {"ha", "", "lf\rx"}, false, {"half"}, "x"},
        {"ByteZeroIsAnOrdinaryByte", rules(Ends::LF), {"x\0y\n"s, "\xff\n"}, false, {"x\0y"s, "\xff"}, ""},
        {"FinishMakesTheTailALine", rules(Ends::LF), {"new\nquit"}, true, {"new", "quit"}, ""},
        {"FinishDropsTheTailWhenItMustEnd",
         rules(Ends::LF, 64, Overlong::MARK, false),
         {"new\nquit"},
         true,
         {"new"},
         ""},
        {"FinishAfterALineEndAddsNothing", rules(Ends::LF), {"new\n"}, true, {"new"}, ""},
        {"MarkedLongLineComesOnceAndTheNextIsWhole",
         rules(Ends::LF, 4),
         {"abcdefgh\nxy\n"},
         false,
         {TOO_LONG, "xy"},
         ""},
        {"MarkedLongLineAcrossChunks", rules(Ends::LF, 4), {"abc", "def", "gh", "\nxy\n"}, false, {TOO_LONG, "xy"}, ""},
        {"LineOfExactlyTheCapIsKeptAlsoWithCrlf",
         rules(Ends::LF, 4),
         {"abcd\n", "abcd\r\n", "abcde\n"},
         false,
         {"abcd", "abcd", TOO_LONG},
         ""},
        {"CapPlusACrNotBeforeLfIsTooLong", rules(Ends::LF, 4), {"abcd\rx\n"}, false, {TOO_LONG}, ""},
        {"UnfinishedLongLineIsMarkedAtTheEnd", rules(Ends::LF, 4), {"abcdefgh"}, true, {TOO_LONG}, ""},
        {"CutLongLineKeepsItsFirstBytes",
         rules(Ends::CR_OR_LF, 4, Overlong::CUT),
         {"abcdefgh\nxy\n"},
         false,
         {"abcd", "xy"},
         ""},
        {"CutLongLineAcrossChunks",
         rules(Ends::CR_OR_LF, 4, Overlong::CUT),
         {"ab", "cdef", "gh\nxyz\n"},
         false,
         {"abcd", "xyz"},
         ""},
        {"CutUnfinishedLineKeepsTheCap", rules(Ends::CR_OR_LF, 4, Overlong::CUT), {"abcdefgh"}, false, {}, "abcd"},
        {"CutWithLfEndsDropsTheCrOfCrlf",
         rules(Ends::LF, 4, Overlong::CUT),
         {"abcd\r\nabcdef\r\n"},
         false,
         {"abcd", "abcd"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineBuffer buffer(c.rules);
        EXPECT_EQ(lines_of(buffer, c.chunks, c.finish), c.lines);
        EXPECT_EQ(buffer.unfinished(), c.unfinished);
    }
}

TEST(LineBuffer, FloodWithoutLineEndsStaysBounded) {
    for (const Overlong overlong : {Overlong::MARK, Overlong::CUT}) {
        LineBuffer buffer(rules(Ends::LF, 100, overlong));
        const std::string flood(1000, 'x');
        for (int i = 0; i < 1000; ++i) {
            buffer.append(flood);
            ASSERT_LE(buffer.unfinished().size(), 101u);
        }
        buffer.append("\nnext\n");
        const Lines expected{overlong == Overlong::MARK ? std::string(TOO_LONG) : std::string(100, 'x'), "next"};
        EXPECT_EQ(lines_of(buffer, {}, false), expected);
    }
}

}  // namespace
