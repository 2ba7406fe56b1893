/*
 * Passes single lines to engine_reply::classify and checks the Reply it builds. Kind, status and
 * mentions_error are separate answers about the same line, and the parsed parts (search, notation,
 * bridged_engine_plays) are filled just for lines that carry them. refuses works on a finished
 * Reply and tells whether it turns down a given command. A line that begins like a known form but
 * is incomplete has to fall back to a plainer kind.
 */
#include "engine/engine_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine_reply::Kind;
using engine_reply::Reply;

// This is the placement field alone. The rows append side, castling and counters, and the text of
// a POSITION has to end before them.
const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// What a line must be classified as: its kind, whether it is a status line,
// whether it is a refusal, and the kind's text.
struct Case {
    std::string line;
    Kind kind;
    // Not implied by the kind: a POSITION is a status line in "position " but not in "position
    // 8/8/8/8/8/8/8/8 b".
    bool status;
    // Can be set without Kind::ERROR: "# search failed: error in search" stays a COMMENT.
    bool mentions_error;
    // The whole line for STATUS and ERROR, the part after the keyword for kinds such as MOVE or
    // HINT, and empty for OTHER, COMMENT, NOTATION and SEARCH_INFO.
    std::string text;
};

TEST(EngineReply, EveryKindOfLineIsClassifiedWithItsText) {
    // "position" need not end as a word: after it, spaces and quotes are skipped and the first
    // field is taken, so "positional play" gives "al". The number after "# notation" may not
    // exceed the moves listed: 3 with e4, e5 and Nf3 is a NOTATION, 4 with e4 alone is a COMMENT.
    // In the same way "# depth" needs a number and a complete score to be SEARCH_INFO. Keywords
    // without their argument, such as "# hint " and "# end ", are comments, but a bare "moves" is
    // a valid empty list.
    const std::vector<Case> cases = {
        // Positions, quoted and unquoted, with and without the fields after the placement.
        {"position " + START + " w KQkq - 0 1", Kind::POSITION, false, false, START},
        {"position \"" + START + "\" w", Kind::POSITION, false, false, START},
        {"position  \"\"" + START, Kind::POSITION, false, false, START},
        {"position \"" + START, Kind::POSITION, false, false, START},
        {"position 8/8/8/8/8/8/8/8 b", Kind::POSITION, false, false, "8/8/8/8/8/8/8/8"},
        // Truncated: "position" alone is none, one space more an empty field.
        {"position", Kind::STATUS, true, false, "position"},
        {"position ", Kind::POSITION, true, false, ""},
        {"positional play", Kind::POSITION, true, false, "al"},
        {"Position 8/8", Kind::OTHER, false, false, ""},
        // Move lists.
        {"moves e2e4 e7e5", Kind::MOVES, false, false, "e2e4 e7e5"},
        {"  moves e2e4 e7e5  ", Kind::MOVES, false, false, "e2e4 e7e5"},
        {"moves", Kind::MOVES, false, false, ""},
        // The engine's move is a status line too.
        {"move e7e5", Kind::MOVE, true, false, "e7e5"},
        {"move ", Kind::STATUS, true, false, "move "},
        {"move", Kind::STATUS, true, false, "move"},
        // Status lines, case-sensitive.
        {"Checkmate: White wins", Kind::STATUS, true, false, "Checkmate: White wins"},
        {"Error with a capital", Kind::STATUS, true, false, "Error with a capital"},
        {"kill", Kind::STATUS, true, false, "kill"},
        {"1/2-1/2 {Stalemate}", Kind::OTHER, false, false, ""},
        {"", Kind::OTHER, false, false, ""},
        // Refusals, tornval's and other engines', and the console's own lines.
        {"error (illegal move): e2e5", Kind::ERROR, false, true, "error (illegal move): e2e5"},
        {"error: unknown command", Kind::ERROR, false, true, "error: unknown command"},
        {"Illegal move error", Kind::ERROR, false, true, "Illegal move error"},
        {"error (", Kind::ERROR, false, true, "error ("},
        {"error write to pipe", Kind::ERROR, false, true, "error write to pipe"},
        {"error set prog dir /missing", Kind::ERROR, false, true, "error set prog dir /missing"},
        // Echoes of sent commands.
        {">> getboard\n", Kind::ECHO, false, false, "getboard"},
        {">> e2e4\ngetboard\n", Kind::ECHO, false, false, "e2e4\ngetboard"},
        {"> quoted", Kind::OTHER, false, false, ""},
        // tornval's comment lines.
        {"# notation 3 1. e4 e5 2. Nf3", Kind::NOTATION, false, false, ""},
        {"# notation 0", Kind::NOTATION, false, false, ""},
        {"# notation", Kind::COMMENT, false, false, ""},
        {"# notation 4 1. e4", Kind::COMMENT, false, false, ""},
        {"# end Checkmate: Black wins", Kind::GAME_END, false, false, "Checkmate: Black wins"},
        {"# end", Kind::COMMENT, false, false, ""},
        {"# end ", Kind::COMMENT, false, false, ""},
        {"# variant chess", Kind::VARIANT, false, false, "chess"},
        {"# variant checkers", Kind::VARIANT, false, false, "checkers"},
        {"# variant checkers ", Kind::VARIANT, false, false, "checkers"},
        {"# variant xiangqi", Kind::COMMENT, false, false, ""},
        {"# variant", Kind::COMMENT, false, false, ""},
        {"# hint Nf3", Kind::HINT, false, false, "Nf3"},
        {"# hint 11-15", Kind::HINT, false, false, "11-15"},
        {"# hint ", Kind::COMMENT, false, false, ""},
        {"# tornval 1.0.0 (chess)", Kind::COMMENT, false, false, ""},
        {"# search failed: error in search", Kind::COMMENT, false, true, ""},
        // Thinking, tornval's, the bridge's and a UCI engine's; truncated ones are comments.
        {"# depth 9 seldepth 17 score cp 34 nodes 1 nps 1 pv e2e4", Kind::SEARCH_INFO, false, false, ""},
        {"# info depth 3 score mate 2 nodes 1 pv e2e4", Kind::SEARCH_INFO, false, false, ""},
        {"info depth 3 score cp 5 nodes 1 pv e2e4", Kind::SEARCH_INFO, true, false, ""},
        {"# depth 9", Kind::COMMENT, false, false, ""},
        {"# depth", Kind::COMMENT, false, false, ""},
        {"# depth x score cp 3", Kind::COMMENT, false, false, ""},
        {"# depth 4 score cp", Kind::COMMENT, false, false, ""},
    };
    for (const Case& c : cases) {
        const Reply reply = engine_reply::classify(c.line);
        EXPECT_EQ(reply.kind, c.kind) << c.line;
        EXPECT_EQ(reply.status, c.status) << c.line;
        EXPECT_EQ(reply.mentions_error, c.mentions_error) << c.line;
        EXPECT_EQ(reply.text, c.text) << c.line;
        // is_status_line answers the same question without a Reply, so the two must not drift
        // apart.
        EXPECT_EQ(reply.status, engine_reply::is_status_line(c.line)) << c.line;
    }
}

TEST(EngineReply, ErrorsTellTheirKindAndWhatTheyRefuse) {
    struct ErrorCase {
        std::string line;
        // The text between the brackets after "error", or empty when there are none or the closing
        // one is missing.
        std::string kind;
        std::string refused;
        bool refuses;
    };
    // The refused command is found after the brackets or, as in "cannot load", inside them. A line
    // without brackets refuses too if it begins with "error": "error: unknown command notation"
    // does, "Illegal hint error" does not, although it is an ERROR and names the hint.
    const std::vector<ErrorCase> cases = {
        {"error (thinking): hint waits until the engine has moved", "thinking", "hint", true},
        {"error (unknown command): notation", "unknown command", "notation", true},
        {"error (cannot load): no such file /g.mvg", "cannot load", "load", true},
        {"error: unknown command notation", "", "notation", true},
        {"error (unterminated: hint", "", "hint", true},
        {"Illegal hint error", "", "hint", false},
        {"error (illegal move): e2e5", "illegal move", "hint", false},
    };
    for (const ErrorCase& c : cases) {
        const Reply reply = engine_reply::classify(c.line);
        EXPECT_EQ(reply.error_kind, c.kind) << c.line;
        EXPECT_EQ(engine_reply::refuses(reply, c.refused), c.refuses) << c.line;
    }
    // The word "error" inside a hint's text does not turn the hint into a refusal.
    EXPECT_FALSE(engine_reply::refuses(engine_reply::classify("# hint error"), "hint"));
}

TEST(EngineReply, ThinkingAndNotationLinesCarryTheirFields) {
    // seldepth and hashfull stand between the fields checked here and must not disturb them. The
    // text after "line" contains spaces itself, so it runs up to "pv".
    const Reply thinking = engine_reply::classify(
        "# depth 12 seldepth 24 score cp -21 nodes 1193017 nps 1149342 hashfull 97 time 1038 line 1... e5 2. Nf3 "
        "pv e7e5 g1f3");
    // Stops the test here if nothing was parsed, since the lines below dereference the optional.
    ASSERT_TRUE(thinking.search);
    EXPECT_EQ(thinking.search->info.depth, 12);
    EXPECT_EQ(thinking.search->info.score, search_info::Score::centipawns(-21));
    EXPECT_EQ(thinking.search->info.nodes, 1193017u);
    EXPECT_EQ(thinking.search->info.nps, 1149342u);
    EXPECT_EQ(thinking.search->info.time, 1038);
    EXPECT_EQ(thinking.search->written_line, "1... e5 2. Nf3");
    EXPECT_EQ(thinking.search->info.pv, (std::vector<std::string>{"e7e5", "g1f3"}));

    // "win 3" is a second way to write a forced win and has to equal mate(3). The line has no nps,
    // which must stay nullopt and not become 0.
    const Reply win = engine_reply::classify("# depth 7 score win 3 nodes 10 time 5 pv c3d4");
    ASSERT_TRUE(win.search);
    EXPECT_EQ(win.search->info.score, search_info::Score::mate(3));
    EXPECT_EQ(win.search->info.nps, std::nullopt);

    // The 2 is the current ply and 12 the number of the first move. The three dots after 12 mean
    // that the list starts with the second side, so Kd7 is its first entry; the move numbers do
    // not become moves.
    const Reply notation = engine_reply::classify("# notation 2 12... Kd7 13. a8=N");
    ASSERT_TRUE(notation.notation);
    EXPECT_EQ(notation.notation->moves, (std::vector<std::string>{"Kd7", "a8=N"}));
    EXPECT_EQ(notation.notation->current, 2u);
    EXPECT_EQ(notation.notation->first_number, 12);
    EXPECT_TRUE(notation.notation->second_side_first);
}

TEST(EngineReply, TheBridgeTellsWhetherItsEngineRuns) {
    EXPECT_EQ(engine_reply::classify("# uci engine: Stockfish 16 (/usr/games/stockfish)").bridged_engine_plays, true);
    EXPECT_EQ(engine_reply::classify("error (uci engine): cannot start /x: no such file").bridged_engine_plays, false);
    EXPECT_EQ(engine_reply::classify("error (uci engine): /x ended 3 times in a row").bridged_engine_plays, false);
    EXPECT_EQ(engine_reply::classify("error (uci engine): no move in time").bridged_engine_plays, std::nullopt);
    // A name without the program's path in brackets is not enough to report a running engine.
    EXPECT_EQ(engine_reply::classify("# uci engine: x").bridged_engine_plays, std::nullopt);
}

TEST(EngineReply, OverlongLinesAreClassifiedWhole) {
    // A placement of 100,000 squares: one field, far beyond a board's.
    const std::string squares(100'000, 'p');
    const Reply position = engine_reply::classify("position " + squares + " w");
    EXPECT_EQ(position.kind, Kind::POSITION);
    EXPECT_EQ(position.text, squares);
    EXPECT_EQ(engine_reply::square_count(position.text), 100'000);

    const std::string words(200'000, 'x');
    // The same 200,000 characters are a STATUS alone and an ERROR with " error" behind them, so
    // the search has to reach the end of the line.
    EXPECT_EQ(engine_reply::classify(words).kind, Kind::STATUS);
    EXPECT_EQ(engine_reply::classify(words + " error").kind, Kind::ERROR);
    EXPECT_EQ(engine_reply::classify("# " + words).kind, Kind::COMMENT);
    EXPECT_EQ(engine_reply::classify("# hint " + words).text, words);

    // Adds 20,000 moves to a valid thinking line; the list of moves must come back without a cut.
    std::string long_thinking = "# depth 30 score cp 12 nodes 5 pv";
    for (int i = 0; i < 20'000; ++i) long_thinking += " e2e4";
    const Reply thinking = engine_reply::classify(long_thinking);
    ASSERT_EQ(thinking.kind, Kind::SEARCH_INFO);
    EXPECT_EQ(thinking.search->info.pv.size(), 20'000u);
}

}  // namespace
