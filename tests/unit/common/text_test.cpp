/*
 * Checks the two trimming functions with tables: trim_chars, which is given its set by the caller,
 * and trim_blanks_and_controls, whose set is fixed. Both work inward from the ends and stop at the
 * first character outside the set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "engine/protocol.h"

using namespace std::string_literals;

namespace {

struct TrimCase {
    std::string text;
    std::string_view set;
    std::string expected;
};

TEST(TrimChars, OnlyLeadingAndTrailingRunsOfTheSetGo) {
    // TRIM_POSITION holds no carriage return, so "8/8\r\n" loses "\n" and stops at "\r".
    const std::vector<TrimCase> cases = {
        {"", protocol::TRIM_POSITION, ""},
        {" \n\" \"", protocol::TRIM_POSITION, ""},
        {" \"rnbq/8\" \n", protocol::TRIM_POSITION, "rnbq/8"},
        {"8/8\r\n", protocol::TRIM_POSITION, "8/8\r"},
        {"a  \"b\"  c", protocol::TRIM_POSITION, "a  \"b\"  c"},
        {"\tx\t", protocol::TRIM_POSITION, "\tx\t"},
        {" \"e2e4 e7e5\" ", protocol::TRIM_MOVES_PASTE, "e2e4 e7e5"},
        {"e2e4 e7e5\n", protocol::TRIM_MOVES_PASTE, "e2e4 e7e5\n"},
        {"e2e4\r\n ", protocol::TRIM_MOVES_PASTE, "e2e4\r\n"},
        {"  \"x\"  ", protocol::TRIM_MOVES_COPY, "\"x\""},
        {"x\0 "s, protocol::TRIM_MOVES_COPY, "x\0"s},
    };
    for (const TrimCase& c : cases) EXPECT_EQ(text::trim_chars(c.text, c.set), c.expected) << c.text;
}

TEST(TrimChars, BlanksAndControlsAreEveryByteUpToTheSpace) {
    // Where char is signed, \xc3 is negative, and a plain comparison with the space would trim it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  /opt/engines \t", "/opt/engines"}, {"\x01\x1f dir \r\n", "dir"}, {" a b ", "a b"}, {" \t\n", ""}, {"", ""},
        {"\x7f\xc3\xa9", "\x7f\xc3\xa9"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(text::trim_blanks_and_controls(input), expected) << input;
}

}  // namespace
