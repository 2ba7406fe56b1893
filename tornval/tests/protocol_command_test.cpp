#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/command.h"
#include "protocol/game_factory.h"

namespace tornval::protocol {
namespace {

TEST(Command, WordAndRestAreSplitAtTheFirstBlank) {
    struct Case {
        std::string line;
        std::string word;
        std::string rest;
    };
    const std::vector<Case> cases = {
        {"getboard", "getboard", ""},
        {"  st   7  ", "st", "7"},
        {"save C:\\My Games\\a b.mvg ", "save", "C:\\My Games\\a b.mvg"},
        {"setboard\t8/8/8 w", "setboard", "8/8/8 w"},
        {"", "", ""},
        {" \t ", "", ""},
    };
    for (const Case& c : cases) {
        const Command command = parse_command(c.line);
        EXPECT_EQ(command.word, c.word) << c.line;
        EXPECT_EQ(command.rest, c.rest) << c.line;
    }
}

TEST(Command, MoveShapeIsFourSquaresCharactersAndAnOptionalPromotion) {
    for (const char* move : {"e2e4", "a1h8", "e7e8q", "b2a1n", "h7h8r", "c7c8b"}) {
        EXPECT_TRUE(looks_like_move(move)) << move;
    }
    for (const char* word : {"e2e", "e2e4e5", "i2i4", "e0e4", "e2e9", "E2E4", "e7e8k", "e7e8Q", "new", ""}) {
        EXPECT_FALSE(looks_like_move(word)) << word;
    }
}

TEST(Command, NumbersOutsideTheirRangeOrNotPlainDigitsAreRefused) {
    EXPECT_EQ(parse_number("7", 1, 3600), 7);
    EXPECT_EQ(parse_number("3600", 1, 3600), 3600);
    for (const char* text : {"0", "3601", "-1", "+5", " 5", "5 ", "5x", "", "99999999999999999999"}) {
        EXPECT_FALSE(parse_number(text, 1, 3600).has_value()) << text;
    }
}

TEST(Command, EchoIsShortAndPrintable) {
    EXPECT_EQ(echo_text("hello"), "hello");
    EXPECT_EQ(echo_text(std::string("a\0b\n\x7f\xff", 6)), "a?b???");
    const std::string echo = echo_text(std::string(1000, 'x'));
    EXPECT_LT(echo.size(), 50u);
    EXPECT_EQ(echo.substr(echo.size() - 3), "...");
}

TEST(GameFactory, ProgramNameChoosesTheVariant) {
    EXPECT_EQ(variant_for_program("tornval"), "chess");
    EXPECT_EQ(variant_for_program("/usr/bin/tornval"), "chess");
    EXPECT_EQ(variant_for_program("/usr/bin/tornval-checkers"), "checkers");
    EXPECT_EQ(variant_for_program("C:\\engines\\tornval-checkers.exe"), "checkers");
    EXPECT_EQ(variant_for_program("/home/checkers/tornval"), "chess") << "only the file name counts";
}

TEST(GameFactory, MakesTheNamedGamesOnly) {
    EXPECT_EQ(make_game("chess")->variant(), "chess");
    EXPECT_EQ(make_game("checkers")->variant(), "checkers");
    EXPECT_EQ(make_game("go"), nullptr);
    EXPECT_EQ(make_game(""), nullptr);
}

}  // namespace
}  // namespace tornval::protocol
