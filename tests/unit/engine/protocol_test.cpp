/*
 * Pins the text protocol of a chess engine: the exact commands sent, and how reply lines are
 * recognised and cut into fields. Apart from the command texts, the tests walk tables of literal
 * inputs and print the input when a row fails. Where a reply has both a recogniser and an
 * extractor, one row checks the two together, so they can't drift apart: a line that is not
 * recognised must also give an empty field.
 */
#include "engine/protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(ProtocolCommands, CommandTextsAreExact) {
    EXPECT_EQ(protocol::load_command(protocol::LAST_GAME_FILE), "load lastgame.mvg");
    EXPECT_EQ(protocol::save_command("/home/u/game.mvg"), "save /home/u/game.mvg");
    EXPECT_EQ(protocol::style_command(1), "style knowledge1");
    EXPECT_EQ(protocol::style_command(3), "style knowledge3");
    EXPECT_EQ(protocol::time_command(7), "st 7");
    EXPECT_EQ(protocol::time_command(30), "st 30");
    // An empty argument still leaves the space after the command word.
    EXPECT_EQ(protocol::setboard_command(""), "setboard ");
    EXPECT_EQ(protocol::setboard_command("8/8"), "setboard 8/8");
}

// An empty field is expected both for a line that is no position reply and for a reply without
// content, so is_position tells the two apart.
struct FieldCase {
    std::string line;
    bool is_position;
    std::string field;
};

TEST(ProtocolPositionReply, LinesAndFieldsAreRecognised) {
    // Recognition needs lower-case "position" at the very start and at least one character after
    // it, but no separator: "positional" counts and gives "al". Spaces and quotes before the field
    // are skipped, and the next space or quote ends it, while a tab does not. The s suffix on the
    // last row keeps its NUL inside the string; a plain literal would stop there.
    const std::vector<FieldCase> cases = {
        {"position", false, ""},
        {"Position rnbqkbnr/8", false, ""},
        {"positio", false, ""},
        {"", false, ""},
        {" position 8/8", false, ""},
        {"position ", true, ""},
        {"position  \"\" ", true, ""},
        {"positional", true, "al"},
        {"positional play", true, "al"},
        {"position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", true,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
        {"position \"4k3/8/8/8/8/8/3R4/4K3\" b", true, "4k3/8/8/8/8/8/3R4/4K3"},
        {"position \" \"8/8\"x", true, "8/8"},
        {"position8/8", true, "8/8"},
        {"position 8/8\tw", true, "8/8\tw"},
        {"position p\0p x"s, true, "p\0p"s},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(protocol::is_position_line(c.line), c.is_position) << c.line;
        EXPECT_EQ(protocol::position_field(c.line), c.field) << c.line;
    }
}

TEST(ProtocolPositionReply, SquareCountAddsRunsAndCharacters) {
    // Digits add their value one by one, so "63" is 6 + 3 = 9, while "0" counts as a character and
    // adds 1. Slashes add nothing, and the sum is not capped at 64.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"//", 0},
        {"8/8/8/8/8/8/8/8", 64},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 64},
        {"rnbqkbnr/pppp", 12},
        {"9p", 10},
        {"63", 9},
        {"0", 1},
        {"\"x", 2},
        {std::string(100, 'P'), 100},
    };
    for (const auto& [field, count] : cases) EXPECT_EQ(protocol::square_count(field), count) << field;
}

TEST(ProtocolStatus, StatusLineRulesAreCaseSensitive) {
    // A leading "#" rules a line out, but one after a space does not. "Error" and "Moves" pass
    // where "error" and "moves" fail.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Illegal move", true},
        {"Error: no such move", true},
        {"kill", true},
        {" # not at the start", true},
        {"Moves are hard", true},
        {"illegal move error", false},
        {"error write to pipe", false},
        {"error set prog dir /opt/engines", false},
        {"#info depth 5", false},
        {">> getboard\n", false},
        {">", false},
        {"1/2-1/2", false},
        {"position 8/8/8/8/8/8/8/8", false},
        {"moves e2e4", false},
        {"getmoves", false},
        {"", false},
    };
    for (const auto& [line, status] : cases) EXPECT_EQ(protocol::is_status_line(line), status) << line;
}

struct MovesCase {
    std::string line;
    bool is_reply;
    std::string list;
};

TEST(ProtocolMovesReply, ReplyIsTrimmedOfSpacesOnly) {
    // A tab is content, not padding: it stays in the list, and in front of "moves" it stops the
    // line from being a reply.
    const std::vector<MovesCase> cases = {
        {"moves", true, ""},
        {"moves   ", true, ""},
        {"  moves e2e4 e7e5  ", true, "e2e4 e7e5"},
        {"   moves e2e4 e7e5  ", true, "e2e4 e7e5"},
        {"movese2e4", true, "e2e4"},
        {"moves \"e2e4 e7e5\"", true, "\"e2e4 e7e5\""},
        {"moves\te2e4", true, "\te2e4"},
        {"Moves e2e4", false, ""},
        {">> getmoves\n", false, ""},
        {"move", false, ""},
        {"     ", false, ""},
        {"", false, ""},
        {"\tmoves e2e4", false, ""},
    };
    for (const MovesCase& c : cases) {
        EXPECT_EQ(protocol::is_moves_reply(c.line), c.is_reply) << c.line;
        EXPECT_EQ(protocol::moves_list(c.line), c.list) << c.line;
    }
}

TEST(ProtocolNames, EngineNameDropsDirectoryAndFirstExe) {
    // The first lower-case ".exe" goes wherever it stands in the name, so "my.exeengine" becomes
    // "myengine" and "a.exe.exe" keeps its second one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tornval.exe", "tornval"},
        {"/opt/engines/tornval.exe", "tornval"},
        {"TORNVAL.EXE", "TORNVAL.EXE"},
        {"tornval.Exe", "tornval.Exe"},
        {"a.exe.exe", "a.exe"},
        {"my.exeengine", "myengine"},
        {"dir.exe/tornval", "tornval"},
        {"tornval", "tornval"},
        {"/usr/games/", ""},
        {"", ""},
    };
    for (const auto& [prog, name] : cases) EXPECT_EQ(protocol::engine_name(prog), name) << prog;
}

}  // namespace
