/*
 * Checks how parse_option_line turns the words of a UCI option line, without the leading "option",
 * into an EngineOption. The helper splits the text into words first, as the parser takes them
 * ready split.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "uci_link/engine_option.h"

namespace uci_link {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> split;
    std::size_t start = line.find_first_not_of(' ');
    while (start != std::string::npos) {
        const std::size_t end = line.find(' ', start);
        // For the last word end is npos; substr then cuts at the end of the line, and the next
        // search from npos finds nothing and ends the loop. Runs of blanks yield no empty words.
        split.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(' ', end);
    }
    return split;
}

TEST(EngineOption, OptionLinesGiveNameTypeDefaultAndRange) {
    const std::optional<EngineOption> elo =
        parse_option_line(words("name UCI_Elo type spin default 1350 min 1350 max 2850"));
    ASSERT_TRUE(elo);
    EXPECT_EQ(elo->name, "UCI_Elo");
    EXPECT_EQ(elo->type, "spin");
    EXPECT_EQ(elo->default_value, "1350");
    EXPECT_EQ(elo->min, 1350);
    EXPECT_EQ(elo->max, 2850);
    const std::optional<EngineOption> combo =
        parse_option_line(words("name Analysis Contempt type combo default Both var Off var White var Both"));
    ASSERT_TRUE(combo);
    // A name may consist of several words; it runs up to the word type.
    EXPECT_EQ(combo->name, "Analysis Contempt");
    EXPECT_EQ(combo->default_value, "Both");
    // A line lacking either the type or the name gives no option.
    EXPECT_FALSE(parse_option_line(words("name Hash")));
    EXPECT_FALSE(parse_option_line(words("type spin default 1")));
}

TEST(EngineOption, BoundsBeyondReasonOrUnreadableCountAsZero) {
    const std::optional<EngineOption> spin =
        parse_option_line(words("name Threads type spin default 1 min -5 max 99999999999999999999"));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->min, -5);
    // Twenty nines do not fit into 64 bits.
    EXPECT_EQ(spin->max, 0);
    EXPECT_EQ(parse_option_line(words("name X type spin min +3 max many"))->min, 3);
}

}  // namespace
}  // namespace uci_link
