/*
 * Feeds engine output lines to an AnalysisState and checks what it then shows: search lines, one
 * score per position, the move list, the game's end and hints. Text goes through
 * engine_reply::classify before the state reads it, while commands sent to the engine are reported
 * with note_command. The state depends on the order of lines: a notation line sets which position
 * a later search belongs to, and a move or hint line closes that search. The later tests cover
 * what a new game or another engine resets.
 */
#include "board/analysis_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using analysis::AnalysisState;

// The "b" after the placement says that Black is to move, which turns the sign of the engine's
// scores in the tests that use it.
const std::string AFTER_E4 = "position rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Hands the lines over one at a time in the given order, as if the engine had just written them.
void read(AnalysisState& state, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) state.read(engine_reply::classify(line));
}

using Scores = std::vector<std::optional<int>>;

// With Black to move, "cp 30" is good for Black, so it reads -0.30 from White's side. One move
// played means two positions, hence two scores; the second stays empty until "move e7e5" ends the
// search, then holds -30.
TEST(AnalysisState, ASearchShowsItsLinesAndScoresThePositionItSearched) {
    AnalysisState state;
    read(state, {AFTER_E4, "# notation 1 1. e4", "# depth 1 score cp 10 nodes 20 nps 20000 pv e7e6",
                 "# depth 2 score cp 30 nodes 90 nps 45000 pv e7e5 g1f3"});
    ASSERT_EQ(state.thinking().size(), 2u);
    EXPECT_EQ(state.thinking().back().score, "-0.30");
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt, std::nullopt}));
    read(state, {"move e7e5"});
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt, -30}));
    // The next search replaces the lines shown.
    read(state, {"# depth 1 score cp 5 nodes 20 nps 20000 pv g1f3"});
    ASSERT_EQ(state.thinking().size(), 1u);
    EXPECT_EQ(state.thinking().front().depth, 1);
}

// The index is the number of moves played before the position, so four moves need five entries. No
// position line is fed here, and the scores keep the engine's sign: "cp 20" after one move is
// stored as 20 at index 1.
TEST(AnalysisState, TheGraphHasOneScoreForEachPositionOfTheGame) {
    AnalysisState state;
    // The engine thinks after 1 and 3 moves, a hint after 4; the positions
    // after 0 and 2 moves were never searched.
    read(state, {"# notation 1 1. e4", "# depth 5 score cp 20 nodes 1 nps 1 pv e7e5", "move e7e5",
                 "# notation 3 1. e4 e5 2. Nf3", "# depth 5 score cp 10 nodes 1 nps 1 pv b8c6", "move b8c6",
                 "# notation 4 1. e4 e5 2. Nf3 Nc6", "# depth 4 score cp 35 nodes 1 nps 1 pv f1b5", "# hint Bb5"});
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt, 20, std::nullopt, 10, 35}));
    // Going back keeps every score: the moves after stay in the list.
    read(state, {"# notation 1 1. e4 e5 2. Nf3 Nc6"});
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt, 20, std::nullopt, 10, 35}));
    // Another second move drops the scores of the positions it replaced.
    read(state, {"# notation 2 1. e4 c5"});
    // Both lists begin with e4, so the entries for zero and one move survive; 1. e4 c5 has two
    // moves and therefore three entries.
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt, 20, std::nullopt}));
    // A new game keeps only the first position's.
    read(state, {"# notation 0"});
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt}));
}

// No move line comes between the searches, so the fall from depth 2 to depth 1 is the only sign
// that a new one began.
TEST(AnalysisState, ASearchRestartingAtALowerDepthClearsTheLines) {
    AnalysisState state;
    read(state, {"# depth 1 score cp 10 nodes 1 nps 1 pv e2e4", "# depth 2 score cp 10 nodes 1 nps 1 pv e2e4",
                 "# depth 1 score cp 3 nodes 1 nps 1 pv d2d4"});
    ASSERT_EQ(state.thinking().size(), 1u);
    EXPECT_EQ(state.thinking().front().pv, "d2d4");
}

// Taking the flag also clears it, and a fresh state starts with it set so that the first move list
// is requested. Notation and search lines leave it alone; only the position line here sets it
// again.
TEST(AnalysisState, EveryNewPositionAsksForTheMoveListOnce) {
    AnalysisState state;
    EXPECT_TRUE(state.take_position_changed());
    EXPECT_FALSE(state.take_position_changed());
    read(state, {"# notation 1 1. e4", "# depth 1 score cp 1 nodes 1 nps 1 pv e7e5"});
    EXPECT_FALSE(state.take_position_changed());
    read(state, {AFTER_E4});
    EXPECT_TRUE(state.take_position_changed());
    EXPECT_EQ(state.move_list_command(), "notation");
    EXPECT_EQ(state.go_to_command(1), "goto 1");
}

TEST(AnalysisState, TheNotationGivesTheMovesAndAnEndLineTheGamesEnd) {
    AnalysisState state;
    read(state, {"# notation 4 1. f3 e5 2. g4 Qh4#", "# end Checkmate: Black wins"});
    EXPECT_EQ(state.moves().moves.size(), 4u);
    EXPECT_EQ(state.game_end(), "Checkmate: Black wins");
    read(state, {"# notation 3 1. f3 e5 2. g4 Qh4#"});
    // The number after "notation" counts the moves played, not those listed: 3 of the 4 are
    // played, and stepping back from the mate clears the end text.
    EXPECT_EQ(state.moves().current, 3u);
    EXPECT_EQ(state.game_end(), "");
}

TEST(AnalysisState, AnEngineWithoutNotationListsItsOwnMoveTexts) {
    AnalysisState state;
    // Uses up the flag set at the start, so that the next true can only come from the refused
    // notation command, which makes the caller ask again with getmoves.
    EXPECT_TRUE(state.take_position_changed());
    read(state, {"error (unknown command): notation"});
    EXPECT_TRUE(state.take_position_changed());
    EXPECT_EQ(state.move_list_command(), "getmoves");
    // Without notation there is no goto command to offer, so the caller gets nothing instead of a
    // text to send.
    EXPECT_EQ(state.go_to_command(1), std::nullopt);
    read(state, {"moves e2e4 e7e5"});
    EXPECT_EQ(state.moves().moves, (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_EQ(state.moves().current, 2u);
}

TEST(AnalysisState, AHintIsShownAndAnEngineThatRefusesItShowsItsError) {
    AnalysisState state;
    state.note_command("hint");
    read(state, {"# depth 1 score cp 5 nodes 1 nps 1 pv g1f3", "# hint Nf3"});
    EXPECT_EQ(state.hint(), "Nf3");
    // A hint line stores the search's score just as a move line does, here for the starting
    // position, the only one known.
    EXPECT_EQ(state.scores_by_move(), (Scores{5}));
    state.note_command("hint");
    // Asking again empties the old hint at once, before any answer arrives.
    EXPECT_EQ(state.hint(), "");
    read(state, {"error (unknown command): hint"});
    EXPECT_EQ(state.hint(), "error (unknown command): hint");
    // An error that came without a hint asked for stays out of the window.
    read(state, {"error (illegal move): e2e5 hint"});
    // The first error already answered the request, so the word "hint" inside a later error does
    // not count as a reply.
    EXPECT_EQ(state.hint(), "error (unknown command): hint");
}

TEST(AnalysisState, AQuotedPositionScoresFromWhitesSideAsAnUnquotedOne) {
    // Both elements must be std::string, because a braced list in a range-based for needs a single
    // element type.
    for (const std::string& position :
         {AFTER_E4, std::string("position \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\" b KQkq e3 0 1")}) {
        AnalysisState state;
        read(state, {position, "# depth 2 score cp 30 nodes 90 nps 45000 pv e7e5 g1f3"});
        ASSERT_EQ(state.thinking().size(), 1u) << position;
        EXPECT_EQ(state.thinking().back().score, "-0.30") << position;
    }
}

TEST(AnalysisState, ANewGameLeavesNothingOfTheLastOne) {
    AnalysisState state;
    // Fills every part that the clearing must empty, and has notation refused, which the clearing
    // must not forget.
    read(state, {"error (unknown command): notation", AFTER_E4, "moves e2e4",
                 "# depth 5 score cp 20 nodes 1 nps 1 pv e7e5", "move e7e5", "# end Checkmate: White wins"});
    state.note_command("hint");
    read(state, {"error (game over): hint"});
    ASSERT_FALSE(state.hint().empty());
    (void)state.take_position_changed();

    state.clear_for_new_game();
    EXPECT_TRUE(state.moves().moves.empty());
    EXPECT_TRUE(state.thinking().empty());
    EXPECT_EQ(state.hint(), "");
    EXPECT_EQ(state.game_end(), "");
    EXPECT_EQ(state.scores_by_move(), (Scores{std::nullopt}));
    EXPECT_TRUE(state.take_position_changed()) << "the new game's moves are asked for";
    EXPECT_EQ(state.move_list_command(), "getmoves") << "what the engine understands stays known";
}

// Unlike other refusals, "error (thinking)" is not shown as the hint's text. The request is kept
// waiting, becomes due when the move line arrives, and is handed out a single time so the caller
// sends it once.
TEST(AnalysisState, AHintRefusedWhileTheEngineThinksComesAfterItsMove) {
    AnalysisState state;
    state.note_command("hint");
    read(state,
         {"# depth 3 score cp 5 nodes 1 nps 1 pv e7e5", "error (thinking): hint waits until the engine has moved"});
    EXPECT_TRUE(state.hint_waiting());
    EXPECT_EQ(state.hint(), "");
    EXPECT_FALSE(state.take_hint_due());
    read(state, {"move e7e5"});
    EXPECT_FALSE(state.hint_waiting());
    EXPECT_TRUE(state.take_hint_due());
    EXPECT_FALSE(state.take_hint_due()) << "asked for once";

    // A new game forgets a hint that waited.
    state.note_command("hint");
    read(state, {"error (thinking): hint waits until the engine has moved"});
    state.clear_for_new_game();
    read(state, {"move e7e5"});
    EXPECT_FALSE(state.take_hint_due());
}

// A refused notation command says something about one engine only, so starting an engine forgets
// it, whereas a new game with the same engine keeps it.
TEST(AnalysisState, AnotherEngineIsAskedForTheNotationAgain) {
    AnalysisState state;
    read(state, {"error (unknown command): notation", "moves e2e4"});
    ASSERT_EQ(state.move_list_command(), "getmoves");
    state.engine_started();
    EXPECT_EQ(state.move_list_command(), "notation");
    EXPECT_TRUE(state.moves().moves.empty());
    EXPECT_TRUE(state.take_position_changed());
}

// The engine may still have old output under way when the state is cleared. Such lines are dropped
// until a position line arrives, otherwise the last game's moves and result would appear in the
// new one.
TEST(AnalysisState, TheLastGamesLinesStillArrivingAfterAClearingAreNotShown) {
    AnalysisState state;
    read(state, {AFTER_E4, "# notation 1 1. e4"});
    state.clear_for_new_game();
    // Written by the engine before it read "new".
    read(state, {"# depth 9 score cp 20 nodes 1 nps 1 pv e7e5", "move e7e5", "# notation 2 1. e4 e5",
                 "# end Checkmate: White wins", "# variant chess"});
    EXPECT_TRUE(state.thinking().empty());
    EXPECT_TRUE(state.moves().moves.empty());
    EXPECT_EQ(state.game_end(), "");
    // The answer to the getboard after "new" opens the new game.
    read(state, {"position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "# notation 0",
                 "# depth 1 score cp 5 nodes 1 nps 1 pv e2e4"});
    // The single line is the depth 1 search that followed the position; the depth 9 line before it
    // left no trace.
    EXPECT_EQ(state.thinking().size(), 1u);
    EXPECT_EQ(state.moves().current, 0u);
}

}  // namespace
