#include "board/move_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using analysis::MoveCell;
using analysis::MoveList;

// Lines as the window reads them: classified, then listed.
std::optional<MoveList> parse_notation(const std::string& line) {
    const engine_reply::Reply reply = engine_reply::classify(line);
    if (!reply.notation) return std::nullopt;
    return analysis::move_list_of(*reply.notation);
}
std::optional<MoveList> parse_moves_line(const std::string& line) {
    const engine_reply::Reply reply = engine_reply::classify(line);
    if (reply.kind != engine_reply::Kind::MOVES) return std::nullopt;
    return analysis::move_list_of_moves(reply.text);
}

TEST(MoveList, NotationRepliesBecomeTheMovesAndTheCurrentOne) {
    const std::vector<std::pair<std::string, std::optional<MoveList>>> cases = {
        {"# notation 0", MoveList{{}, 0, 1, false}},
        {"# notation 3 1. e4 e5 2. Nf3", MoveList{{"e4", "e5", "Nf3"}, 3, 1, false}},
        {"# notation 1 1. e4 e5 2. Nf3", MoveList{{"e4", "e5", "Nf3"}, 1, 1, false}},
        {"# notation 2 12... Kd7 13. a8=N", MoveList{{"Kd7", "a8=N"}, 2, 12, true}},
        {"# notation 4 1. 11-15 22-18 2. 15x22 25x18", MoveList{{"11-15", "22-18", "15x22", "25x18"}, 4, 1, false}},
        {"# notation 4 1. e4", std::nullopt},
        {"# notation x 1. e4", std::nullopt},
        {"# notation", std::nullopt},
        {"# notation 1 x. e4", std::nullopt},
        {"moves e2e4", std::nullopt},
    };
    for (const auto& [line, list] : cases) EXPECT_EQ(parse_notation(line), list) << line;
}

TEST(MoveList, PlainMovesLinesListTheEnginesMoveTextsUpToTheLast) {
    EXPECT_EQ(parse_moves_line("moves e2e4 e7e5"), (MoveList{{"e2e4", "e7e5"}, 2, 1, false}));
    EXPECT_EQ(parse_moves_line("moves"), (MoveList{{}, 0, 1, false}));
    EXPECT_EQ(parse_moves_line("  moves e2e4  "), (MoveList{{"e2e4"}, 1, 1, false}));
    EXPECT_EQ(parse_moves_line("position x"), std::nullopt);
}

TEST(MoveList, TableCellsPairTheMovesAndLeaveBlacksFirstRowOpen) {
    const MoveList white_first{{"e4", "e5", "Nf3"}, 3, 1, false};
    const MoveList black_first{{"Kd7", "a8=N", "Ke6"}, 3, 12, true};
    struct Case {
        const MoveList* list;
        std::size_t index;
        MoveCell cell;
    };
    const std::vector<Case> cases = {
        {&white_first, 0, {0, 0}}, {&white_first, 1, {0, 1}}, {&white_first, 2, {1, 0}},
        {&black_first, 0, {0, 1}}, {&black_first, 1, {1, 0}}, {&black_first, 2, {1, 1}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(analysis::cell_of(*test.list, test.index), test.cell) << test.index;
        EXPECT_EQ(analysis::move_at(*test.list, test.cell), test.index) << test.index;
    }
    EXPECT_EQ(analysis::row_count(white_first), 2);
    EXPECT_EQ(analysis::row_count(black_first), 2);
    EXPECT_EQ(analysis::move_at(black_first, {0, 0}), std::nullopt);
    EXPECT_EQ(analysis::move_at(white_first, {1, 1}), std::nullopt);
    EXPECT_EQ(analysis::move_at(white_first, {0, 2}), std::nullopt);
    EXPECT_EQ(analysis::row_number(black_first, 1), "13.");
}

// The side that moves first heads the left column; checkers players call it
// Black, and any game type but "chess" is checkers.
TEST(MoveList, ColumnHeadsNameTheSidesAsEachGameDoes) {
    using Heads = std::array<std::string_view, 2>;
    EXPECT_EQ(analysis::side_names("chess"), (Heads{"White", "Black"}));
    EXPECT_EQ(analysis::side_names("checkers"), (Heads{"Black", "White"}));
    EXPECT_EQ(analysis::side_names("draughts"), (Heads{"Black", "White"}));
    EXPECT_EQ(analysis::side_names("Chess"), (Heads{"Black", "White"}));
}

}  // namespace
