/*
 * Talks to the built tornval program through its input and output and checks what it says in UCI.
 * A test sends a position and a go, collects the lines up to bestmove, and has the chess code in
 * the test process judge whether the move is legal there. Output is one ordered stream, so a test
 * has to read the bestmove of one go before it can judge the next. Where no bestmove is due,
 * isready and readyok mark the point up to which replies are collected.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "chess/search_bench.h"
#include "chess/strength.h"
#include "chess_test_position.h"
#include "protocol_engine_process.h"

namespace tornval::testing {
namespace {

using chess::AFTER_E4;
using chess::AFTER_E4_E5;
using chess::AFTER_E4_E5_NF3;
using chess::is_legal_in;
using chess::START;

// The rook mates on a8, because the king on g8 is shut in by its own pawns on f7, g7 and h7.
const std::string MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

// tornval started with --uci.
struct UciEngine : EngineProcess {
    // A plain EngineProcess must be sent uci as its first command before it speaks UCI; with this
    // argument it does so from the start.
    UciEngine() : EngineProcess(TORNVAL_BINARY, "tornval", "", {"--uci"}) {}
};

// The answer to a go: the bestmove line's two moves, and the info lines before it.
struct Answer {
    std::string best;
    // Empty when the bestmove line names no expected reply, as after bestmove 0000.
    std::string ponder;
    std::vector<std::string> before;
};

// Returns nothing when no bestmove line arrives, so callers assert on the result before they use
// it.
std::optional<Answer> read_answer(EngineProcess& engine, int wait_ms = EngineProcess::WAIT_MS) {
    Answer answer;
    const std::optional<std::string> line = engine.read_until_prefix("bestmove", &answer.before, wait_ms);
    if (!line) return std::nullopt;
    std::istringstream words(*line);
    std::string word;
    // The words bestmove and ponder are read into word and dropped: "bestmove e2e4 ponder e7e5"
    // gives e2e4 and e7e5. If the line ends after the first move, the later reads fail and ponder
    // stays empty.
    words >> word >> answer.best >> word >> answer.ponder;
    return answer;
}

// The info lines of the iterations: without the lines a search that has run
// a second writes between them (its current move, or its counts alone), as
// a slow build's search may.
std::vector<std::string> iteration_lines(const Answer& answer) {
    std::vector<std::string> lines;
    for (const std::string& line : answer.before) {
        // The blanks around each key make it match a whole word, so currmovenumber or multipv
        // cannot be taken for currmove or pv. A line counts as progress if it has currmove, or if
        // it has neither a score nor a pv.
        const bool progress = line.find(" currmove ") != std::string::npos ||
                              (line.find(" score ") == std::string::npos && line.find(" pv ") == std::string::npos);
        if (!progress) lines.push_back(line);
    }
    return lines;
}

// The position must go first, since go searches the position set last. Should the engine refuse
// it, the refusal ends up in the answer's before lines and the old position is searched.
std::optional<Answer> go(EngineProcess& engine, const std::string& position, const std::string& limits) {
    engine.send(position);
    engine.send("go " + limits);
    return read_answer(engine);
}

// The lines up to a readyok, which must come.
std::vector<std::string> lines_until_ready(EngineProcess& engine) {
    // The commands sent earlier are handled before isready, so their replies stand ahead of
    // readyok. A running search is not waited for: its bestmove may still come later.
    engine.send("isready");
    std::vector<std::string> lines;
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(engine.read_until_prefix("readyok", &lines)) << "no readyok";
    return lines;
}

// Sends stop: the search must answer with a move legal in fen, and only once.
void stop_with_one_legal_move(EngineProcess& engine, const std::string& fen) {
    engine.send("stop");
    const std::optional<Answer> answer = read_answer(engine);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(fen, answer->best)) << answer->best;
    // A second bestmove for the same go would show up among these lines.
    EXPECT_TRUE(lines_until_ready(engine).empty()) << "one bestmove per go";
}

TEST(UciConversation, FirstCommandUciSwitchesToUciAndListsTheOptions) {
    EngineProcess engine;
    // An empty line does not count as the first command, so uci after it still switches the
    // protocol.
    engine.send("");
    engine.send("uci");
    std::vector<std::string> lines;
    ASSERT_TRUE(engine.read_until_prefix("uciok", &lines));
    const std::vector<std::string> expected = {
        "id name tornval " TORNVAL_VERSION,
        "option name Hash type spin default 32 min 1 max 32768",
        "option name Clear Hash type button",
        "option name Knowledge type spin default 3 min 1 max 3",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 1350 min 1350 max 2500",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name Threads type spin default 1 min 1 max 256",
        "option name Move Overhead type spin default 30 min 0 max 5000",
    };
    // The lines are looked up one by one, so the engine may list further options and may order
    // them differently.
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    // The author line must come second, right after the name; its text is left open.
    EXPECT_EQ(lines.at(1).rfind("id author ", 0), 0u);
    EXPECT_TRUE(lines_until_ready(engine).empty());
}

// The protocol is settled by the first command. Once getboard has been answered, uci is refused
// like a word the engine protocol does not know.
TEST(UciConversation, UciLaterInTheEngineProtocolIsAnUnknownCommand) {
    EngineProcess engine;
    engine.send("getboard");
    ASSERT_TRUE(engine.read_until_prefix("position "));
    const std::optional<std::string> reply = engine.ask("uci");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "error (unknown command): uci");
}

TEST(UciConversation, UciOptionSpeaksUciWithoutTheUciCommand) {
    UciEngine engine;
    // Nothing may be written before the first command is answered, not even a greeting.
    EXPECT_TRUE(lines_until_ready(engine).empty());
    const std::optional<Answer> answer = go(engine, "position startpos", "depth 1");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(START, answer->best)) << answer->best;
}

TEST(UciConversation, BenchWritesItsNodesAndLeavesThePositionForTheNextGo) {
    UciEngine engine;
    engine.send("position startpos moves e2e4");
    engine.send("bench 2");
    std::vector<std::string> lines;
    const std::optional<std::string> nodes = engine.read_until_prefix("Nodes searched", &lines);
    ASSERT_TRUE(nodes);
    // The same bench runs in the test process, so the node count at a given depth must be the same
    // in both processes.
    EXPECT_EQ(*nodes, "Nodes searched  : " + std::to_string(chess::run_bench(2).nodes));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Position: 1/", 0), 0u) << lines.front();
    engine.send("bench 0");
    // Reading stopped at the node count, so the speed line that follows it in the first bench is
    // still unread and comes first here, ahead of the refusal of depth 0.
    const std::vector<std::string> refused = lines_until_ready(engine);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].rfind("Nodes/second    : ", 0), 0u) << refused[0];
    EXPECT_EQ(refused[1], "info string bench takes a depth from 1 to 32");
    // No position is sent again: only a move by Black is legal after e2e4, so this fails if bench
    // leaves one of its own positions behind.
    engine.send("go depth 1");
    const std::optional<Answer> answer = read_answer(engine);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(AFTER_E4, answer->best)) << answer->best;
}

TEST(UciConversation, PositionsWithMovesCastlingAndPromotionAreSearchedWhereTheyLead) {
    struct Case {
        std::string position;
        std::string fen_after;
    };
    // Castling is given as the king's move of two squares, e1g1 and e8c8. In that case three moves
    // without a capture or pawn move take the counters from 0 1 to 3 2. The promotion starts from
    // a FEN without counters, which is read as 0 1. The last case has surplus blanks between and
    // after the words.
    const std::vector<Case> cases = {
        {"position startpos moves e2e4 e7e5 g1f3", AFTER_E4_E5_NF3},
        {"position fen " + START + " moves e2e4", AFTER_E4},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8 a1b1",
         "2kr3r/8/8/8/8/8/8/1R3RK1 b - - 3 2"},
        {"position fen 8/4P1k1/8/8/8/8/8/4K3 w - - moves e7e8n", "4N3/6k1/8/8/8/8/8/4K3 b - - 0 1"},
        {"position   startpos   moves   d2d4  ", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"},
    };
    UciEngine engine;
    for (const Case& c : cases) {
        const std::optional<Answer> answer = go(engine, c.position, "depth 3");
        ASSERT_TRUE(answer) << c.position;
        EXPECT_TRUE(is_legal_in(c.fen_after, answer->best)) << c.position << " -> " << answer->best;
    }
}

TEST(UciConversation, IllegalPositionsAreRefusedAndTheOldPositionStays) {
    UciEngine engine;
    engine.send("position startpos moves e2e4");
    // The list mixes lines of the wrong shape with well-formed ones that chess forbids: a move
    // from a square just left, a pawn jumping three squares, a board without kings, a promotion to
    // a king, and a position where White is to move while Black's king is already in check.
    for (const char* bad :
         {"position startpos moves e2e4 e2e4", "position startpos moves e2e5", "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
          "position fen garbage", "position", "position fen", "position startpos moves e7e8k", "position startpos e2e4",
          "position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1"}) {
        // Takes out what was written earlier, so that the single reply counted below belongs to
        // the bad command.
        const std::vector<std::string> lines = lines_until_ready(engine);
        engine.send(bad);
        const std::vector<std::string> replies = lines_until_ready(engine);
        ASSERT_EQ(replies.size(), 1u) << bad;
        EXPECT_EQ(replies[0].rfind("info string position refused", 0), 0u) << bad << " -> " << replies[0];
        // A refusal must be complete. Had e2e5 been refused after the board was reset to the
        // start, White would be to move and the answer would not be legal after e2e4.
        engine.send("go depth 1");
        const std::optional<Answer> answer = read_answer(engine);
        ASSERT_TRUE(answer) << bad;
        EXPECT_TRUE(is_legal_in(AFTER_E4, answer->best)) << bad << " -> " << answer->best;
    }
}

TEST(UciConversation, UcinewgameStartsFromTheStartingPosition) {
    UciEngine engine;
    engine.send("position startpos moves e2e4");
    engine.send("ucinewgame");
    // No position is sent after ucinewgame. A move by White shows that the e2e4 position is gone.
    engine.send("go depth 2");
    const std::optional<Answer> answer = read_answer(engine);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(START, answer->best)) << answer->best;
}

TEST(UciConversation, ClockSearchesAnswerWithALegalMoveAlsoWithLittleOrNoTimeLeft) {
    UciEngine engine;
    // White is to move, so wtime is the clock that matters. The cases include the parameters in
    // another order, a single move to the time control, a clock at zero and below, and an
    // increment of 100 ms that is larger than the 20 ms left.
    for (const char* limits : {"wtime 10000 btime 10000 winc 100 binc 100", "wtime 60000 btime 60000 movestogo 40",
                               "btime 1000 wtime 1000 movestogo 1", "wtime 50 btime 50", "wtime 0 btime 5000",
                               "wtime -200 btime 100", "wtime 20 btime 20 winc 100 binc 100"}) {
        const std::optional<Answer> answer = go(engine, "position startpos moves e2e4 e7e5", limits);
        ASSERT_TRUE(answer) << limits;
        EXPECT_TRUE(is_legal_in(AFTER_E4_E5, answer->best)) << limits << " -> " << answer->best;
    }
}

TEST(UciConversation, StopDuringGoInfiniteAnswersAtOnceAndIsreadyIsAnsweredMeanwhile) {
    UciEngine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    // Waiting for depth 4 makes sure that the search is under way when isready arrives.
    ASSERT_TRUE(engine.read_until_prefix("info depth 4"));
    // More info lines may stand before readyok here, so the list is not required to be empty.
    for (const std::string& line : lines_until_ready(engine)) {
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << "go infinite moved without stop: " << line;
    }
    stop_with_one_legal_move(engine, START);
}

// The depth of the last info line before the bestmove.
int last_depth(const Answer& answer) {
    for (auto line = answer.before.rbegin(); line != answer.before.rend(); ++line) {
        if (line->rfind("info depth ", 0) == 0) return std::stoi(line->substr(11));
    }
    return 0;
}

TEST(UciConversation, GoInfiniteAnalysesAtFullStrengthWhateverTheLevelPlays) {
    const std::vector<std::vector<std::string>> levels = {
        {"setoption name Knowledge value 1"},
        {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1350"},
    };
    for (const std::vector<std::string>& level : levels) {
        UciEngine engine;
        for (const std::string& option : level) engine.send(option);
        // On the clock the level plays as weakly as it is set to ...
        const std::optional<Answer> played = go(engine, "position startpos", "wtime 60000 btime 60000");
        ASSERT_TRUE(played) << level.back();
        // Both settings are held to the depth limit of the beginner's Elo: Knowledge 1 and Elo
        // 1350 must not search deeper than that on the clock.
        EXPECT_LE(last_depth(*played), chess::strength_at_elo(chess::BEGINNER_ELO).max_depth) << level.back();
        // ... and analysis searches on, far deeper, until stopped.
        engine.send("go infinite");
        // The bestmove of the clock game has been read already, so a line of depth 9 can only come
        // from the analysis. The blank after 9 keeps the match to that exact depth.
        EXPECT_TRUE(engine.read_until_prefix("info depth 9 ")) << level.back();
        engine.send("stop");
        const std::optional<Answer> analysed = read_answer(engine);
        ASSERT_TRUE(analysed) << level.back();
        EXPECT_TRUE(is_legal_in(START, analysed->best)) << analysed->best;
    }
}

TEST(UciConversation, PonderingMovesOnlyAfterPonderhitOrStop) {
    UciEngine engine;
    // A search that ends by itself waits for ponderhit.
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder depth 2 wtime 5000 btime 5000");
    // Depth 2 is reached almost at once, yet for 300 ms no bestmove may come: a finished search
    // holds its move back while it ponders. The null pointer drops the lines read meanwhile.
    EXPECT_FALSE(engine.read_until_prefix("bestmove", nullptr, 300));
    engine.send("ponderhit");
    std::optional<Answer> answer = read_answer(engine);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(AFTER_E4_E5, answer->best));
    // After ponderhit a search on the clock ends within its budget.
    engine.send("go ponder wtime 2000 btime 2000");
    // Seeing depth 3 first proves that ponderhit reaches a search that is still running.
    ASSERT_TRUE(engine.read_until_prefix("info depth 3"));
    engine.send("ponderhit");
    ASSERT_TRUE(read_answer(engine));
    // A stop ends pondering with a move too.
    engine.send("go ponder wtime 60000 btime 60000");
    ASSERT_TRUE(engine.read_until_prefix("info depth 3"));
    engine.send("stop");
    ASSERT_TRUE(read_answer(engine));
}

TEST(UciConversation, DepthNodesAndSearchmovesLimitTheSearch) {
    UciEngine engine;
    std::optional<Answer> answer = go(engine, "position startpos", "depth 4");
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->before.empty());
    // The last line must be of the depth asked for, neither short of it nor beyond it.
    EXPECT_EQ(answer->before.back().rfind("info depth 4 ", 0), 0u) << answer->before.back();

    answer = go(engine, "position startpos", "nodes 20000");
    ASSERT_TRUE(answer);
    for (const std::string& line : iteration_lines(*answer)) {
        const std::size_t at = line.find(" nodes ");
        ASSERT_NE(at, std::string::npos) << line;
        // The key with its two blanks is 7 characters long, so the number starts at at + 7. The
        // limit holds for the count reported by each finished iteration.
        EXPECT_LE(std::stoull(line.substr(at + 7)), 20000u) << line;
    }

    // The unreadable zz99 is passed over, and the two other moves still restrict the search.
    answer = go(engine, "position startpos", "depth 5 searchmoves a2a3 h2h3 zz99");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->best == "a2a3" || answer->best == "h2h3") << answer->best;

    answer = go(engine, "position fen " + MATE_IN_ONE, "mate 1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->best, "a1a8");
}

TEST(UciConversation, InfoLinesCarryTheUsualFieldsAndTheMoveItsExpectedReply) {
    UciEngine engine;
    const std::optional<Answer> answer = go(engine, "position startpos moves e2e4", "depth 6");
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->before.empty());
    for (const std::string& line : iteration_lines(*answer)) {
        for (const char* field :
             {"info depth ", " seldepth ", " score cp ", " nodes ", " nps ", " hashfull ", " time ", " pv "}) {
            EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
        }
    }
    ASSERT_FALSE(answer->ponder.empty());
    // The expected reply is a move for the other side, so it can only be checked after the best
    // move has been made on the board.
    chess::Position after = chess::position_of(AFTER_E4);
    const std::optional<chess::Move> best = chess::parse_uci_move(after, answer->best);
    ASSERT_TRUE(best) << answer->best;
    after.make_move(*best);
    EXPECT_TRUE(chess::parse_uci_move(after, answer->ponder)) << answer->ponder;
}

// One line of play of a MultiPV info line.
struct PvLine {
    int depth = 0;
    // Counts from 1 in the output; 0 means that the line has no multipv field.
    int multipv = 0;
    // Taken from score cp only, so a mate score leaves it at 0.
    int score = 0;
    std::string first_move;
};

// Goes through the line word by word, and a key takes the word after it: "info depth 5 multipv 2
// score cp 31 pv d2d4 d7d5" gives 5, 2, 31 and d2d4. Whole words are compared, so seldepth and
// multipv are not mistaken for depth and pv, and the later moves of the pv match no key.
PvLine read_pv_line(const std::string& line) {
    std::istringstream words(line);
    PvLine pv;
    std::string word;
    while (words >> word) {
        if (word == "depth") words >> pv.depth;
        if (word == "multipv") words >> pv.multipv;
        if (word == "cp") words >> pv.score;
        if (word == "pv") words >> pv.first_move;
    }
    return pv;
}

TEST(UciConversation, MultiPvGivesTheBestLinesOfEveryDepthBestFirst) {
    struct Case {
        std::string fen;
        int lines;  // the lines each depth gives: MultiPV 3, or fewer when fewer moves are legal
    };
    // In the second position White has just two legal moves, a1b2 and h3h4: the rook covers a2 and
    // b1. MultiPV 3 must then give two lines per depth, without an empty third.
    const std::vector<Case> cases = {
        {"r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N2/PP1P1PPP/RNBQR1K1 w - - 1 9", 3},
        {"1k6/8/8/8/8/7P/1r6/K7 w - - 1 2", 2},
    };
    UciEngine engine;
    engine.send("setoption name MultiPV value 3");
    for (const Case& c : cases) {
        const std::optional<Answer> answer = go(engine, "position fen " + c.fen, "depth 7");
        ASSERT_TRUE(answer) << c.fen;
        // Holds the lines of the depth being read and is emptied when that depth is complete, so
        // its size tells which multipv number must come next.
        std::vector<PvLine> depth_lines;
        int depths = 0;
        for (const std::string& line : iteration_lines(*answer)) {
            const PvLine pv = read_pv_line(line);
            ASSERT_EQ(pv.multipv, int(depth_lines.size()) + 1) << line;
            // Against each earlier line of the same depth, this one must start with another move
            // and score no higher.
            for (const PvLine& better : depth_lines) {
                EXPECT_EQ(pv.depth, better.depth) << line;
                EXPECT_NE(pv.first_move, better.first_move) << line;
                EXPECT_LE(pv.score, better.score) << line;
            }
            depth_lines.push_back(pv);
            // The checks below are for a full group: with three lines a depth they run on the
            // third, sixth and so on.
            if (int(depth_lines.size()) < c.lines) continue;
            ++depths;
            // Depths must come one after the other from 1, with none left out or given twice.
            EXPECT_EQ(pv.depth, depths) << line;
            if (pv.depth == 7) {
                EXPECT_EQ(answer->best, depth_lines.front().first_move) << "bestmove is line 1's";
            }
            depth_lines.clear();
        }
        EXPECT_EQ(depths, 7) << c.fen;
        // A remainder would mean that the search ended in the middle of a depth's lines.
        EXPECT_TRUE(depth_lines.empty()) << c.fen;
    }
    // Back to one line: no multipv field.
    engine.send("setoption name MultiPV value 1");
    const std::optional<Answer> answer = go(engine, "position startpos", "depth 4");
    ASSERT_TRUE(answer);
    // One line for each of the depths 1 to 4.
    ASSERT_EQ(iteration_lines(*answer).size(), 4u);
    for (const std::string& line : answer->before) EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
}

TEST(UciConversation, TwoThreadsPlayLegalMovesAndStopOnStop) {
    UciEngine engine;
    engine.send("setoption name Threads value 2");
    EXPECT_TRUE(lines_until_ready(engine).empty());
    // Depth, clock, fixed time and node count each end a search in their own way, and with two
    // threads each must still lead to a single legal answer.
    for (const char* limits : {"depth 8", "wtime 1000 btime 1000", "movetime 200", "nodes 30000"}) {
        const std::optional<Answer> answer = go(engine, "position startpos moves e2e4 e7e5", limits);
        ASSERT_TRUE(answer) << limits;
        EXPECT_TRUE(is_legal_in(AFTER_E4_E5, answer->best)) << limits << " -> " << answer->best;
        ASSERT_FALSE(answer->before.empty()) << limits;
    }
    engine.send("position startpos moves e2e4");
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until_prefix("info depth 6 "));
    stop_with_one_legal_move(engine, AFTER_E4);
}

TEST(UciConversation, ALongSearchTellsItsCurrentMoveAndCountsEverySecond) {
    UciEngine engine;
    engine.send("position startpos moves e2e4");
    engine.send("go infinite");
    const auto current_move = [](const std::string& line) { return line.find(" currmove ") != std::string::npos; };
    const std::optional<std::string> first = engine.read_until(current_move);
    ASSERT_TRUE(first);
    std::istringstream words(*first);
    std::string info, depth_word, move_word, move, number_word;
    int depth = 0;
    int number = 0;
    // Takes apart a line such as "info depth 12 currmove e7e5 currmovenumber 1". The fixed words
    // are kept too, so that the next check can compare the order of the fields.
    words >> info >> depth_word >> depth >> move_word >> move >> number_word >> number;
    EXPECT_EQ(info + " " + depth_word + " " + move_word + " " + number_word, "info depth currmove currmovenumber")
        << *first;
    EXPECT_GT(depth, 0) << *first;
    EXPECT_TRUE(is_legal_in(AFTER_E4, move)) << *first;
    EXPECT_GE(number, 1) << *first;
    // Black has 20 legal moves after e2e4: 16 by pawns and 4 by knights.
    EXPECT_LE(number, 20) << *first;
    // A line of counts alone comes while an iteration lasts.
    const std::optional<std::string> counts = engine.read_until([](const std::string& line) {
        return line.rfind("info depth ", 0) == 0 && line.find(" nodes ") != std::string::npos &&
               line.find(" pv ") == std::string::npos;
    });
    ASSERT_TRUE(counts);
    for (const char* field : {" seldepth ", " nps ", " hashfull ", " time "}) {
        EXPECT_NE(counts->find(field), std::string::npos) << field << " in " << *counts;
    }
    engine.send("stop");
    ASSERT_TRUE(read_answer(engine));
    // A short search writes none of them.
    const std::optional<Answer> quick = go(engine, "position startpos", "movetime 300");
    ASSERT_TRUE(quick);
    for (const std::string& line : quick->before) EXPECT_NE(line.find(" pv "), std::string::npos) << line;
}

TEST(UciConversation, MateScoresAndNoLegalMoveAnswers) {
    UciEngine engine;
    std::optional<Answer> answer = go(engine, "position fen " + MATE_IN_ONE, "depth 3");
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->before.empty());
    // The distance is counted in moves. The blank after 1 keeps a mate in ten or more from
    // matching.
    EXPECT_NE(answer->before.back().find("score mate 1 "), std::string::npos) << answer->before.back();
    // The first is stalemate and the second checkmate. Both must be answered with the null move
    // 0000 and without an expected reply, so that the go does not stay unanswered.
    for (const char* ended : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"}) {
        answer = go(engine, std::string("position fen ") + ended, "wtime 1000 btime 1000");
        ASSERT_TRUE(answer) << ended;
        EXPECT_EQ(answer->best, "0000") << ended;
        EXPECT_EQ(answer->ponder, "") << ended;
    }
}

TEST(UciConversation, OptionsAreSetByNameAndBadValuesChangeNothing) {
    UciEngine engine;
    // An accepted option is silent. The list also shows that names and the words true and false
    // are read without regard to case, that a button needs no value, and that Ponder is accepted.
    for (const char* good : {"setoption name Hash value 1", "setoption name hash value 64", "setoption name Clear Hash",
                             "setoption name Knowledge value 1", "setoption name Move Overhead value 0",
                             "setoption name Ponder value true", "setoption name UCI_LimitStrength value true",
                             "setoption name uci_elo value 1800", "setoption name UCI_LimitStrength value FALSE"}) {
        engine.send(good);
        EXPECT_TRUE(lines_until_ready(engine).empty()) << good;
    }
    // At this point Knowledge is 1, the Elo limit is off again and Move Overhead is 0, a mix that
    // must still give a move on a short clock.
    std::optional<Answer> answer = go(engine, "position startpos", "wtime 1000 btime 1000");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(START, answer->best));
    for (const char* bad :
         {"setoption name Hash value 0", "setoption name Hash value lots", "setoption name Knowledge value 4",
          "setoption name Move Overhead value -1", "setoption name MultiPV value 0", "setoption name MultiPV value 257",
          "setoption name Threads value 0", "setoption name Threads value 257",
          "setoption name UCI_Chess960 value true", "setoption Hash 16", "setoption name"}) {
        engine.send(bad);
        const std::vector<std::string> replies = lines_until_ready(engine);
        // Exactly one line, so a refused option neither passes in silence nor draws several
        // complaints.
        ASSERT_EQ(replies.size(), 1u) << bad;
        EXPECT_EQ(replies[0].rfind("info string ", 0), 0u) << bad << " -> " << replies[0];
    }
    const std::string elo_range = "info string option UCI_Elo unchanged: the value must be from 1350 to 2500";
    struct Refused {
        const char* command;
        std::string reply;
    };
    // Here the whole reply is compared. A value just outside either end, a word and a missing
    // value all get the same range message.
    for (const Refused& refused : std::vector<Refused>{
             {"setoption name UCI_Elo value 1349", elo_range},
             {"setoption name UCI_Elo value 2501", elo_range},
             {"setoption name UCI_Elo value strong", elo_range},
             {"setoption name UCI_Elo", elo_range},
             {"setoption name UCI_LimitStrength value yes",
              "info string option UCI_LimitStrength unchanged: the value must be true or false"},
         }) {
        engine.send(refused.command);
        EXPECT_EQ(lines_until_ready(engine), std::vector<std::string>{refused.reply}) << refused.command;
    }
    answer = go(engine, "position startpos", "depth 3");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(START, answer->best));
}

TEST(UciConversation, GarbageNeverStopsItAnswering) {
    UciEngine engine;
    // The fixed seed makes the junk the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk;
    // All byte values can occur, line ends too, so the engine sees many broken lines of odd
    // lengths rather than one. The line end added afterwards closes the last of them.
    for (int i = 0; i < 20000; ++i) junk.push_back(char(random() % 256));
    junk += "\n";
    engine.send_raw(junk);
    // A single line of more than a megabyte must be taken in without the process ending or
    // hanging.
    engine.send_raw("setboard x\n" + std::string(1024 * 1024, 'g') + "\n");
    // With no search running, stop and ponderhit must not produce a bestmove.
    engine.send_raw("stop\nponderhit\nsetoption\nsetoption name\nposition\njoho debug on\ndebug off\nregister later\n");
    for (const std::string& line : lines_until_ready(engine)) {
        EXPECT_NE(line.rfind("bestmove", 0), 0u) << "only a go earns a bestmove: " << line;
        // The cast is needed where char is signed: bytes from 0x80 up would be negative there and
        // would wrongly count as control bytes.
        for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "control byte in a reply";
    }
    // A go whose limits cannot be read searches without them, until stop.
    engine.send("position startpos");
    // A negative depth, a clock that is no number and nodes without a value leave no limit at all,
    // so the search must be stopped by hand.
    engine.send("go depth -3 wtime x nodes");
    ASSERT_TRUE(engine.read_until_prefix("info depth 3"));
    engine.send("stop");
    const std::optional<Answer> answer = read_answer(engine);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(is_legal_in(START, answer->best));
}

TEST(UciConversation, AGoWhileSearchingFirstAnswersTheSearchBefore) {
    UciEngine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.read_until_prefix("info depth 3"));
    // The new position arrives while the old search runs and must not change what that search
    // answers.
    engine.send("position startpos moves e2e4");
    engine.send("go depth 2");
    const std::optional<Answer> first = read_answer(engine);
    const std::optional<Answer> second = read_answer(engine);
    ASSERT_TRUE(first && second);
    // White moves in the first position and Black in the second, so answers that came in the wrong
    // order would be illegal in both.
    EXPECT_TRUE(is_legal_in(START, first->best)) << first->best;
    EXPECT_TRUE(is_legal_in(AFTER_E4, second->best)) << second->best;
}

TEST(UciConversation, QuitAndTheEndOfInputEndTheProcessEvenWhileSearching) {
    {
        // No position is sent in either half; go works from the start of the process.
        UciEngine engine;
        engine.send("go infinite");
        ASSERT_TRUE(engine.read_until_prefix("info depth"));
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
    }
    {
        UciEngine engine;
        engine.send("go infinite");
        ASSERT_TRUE(engine.read_until_prefix("info depth"));
        // The end of input must have the same effect as quit: the search is broken off and the
        // process ends with code 0.
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), std::optional<int>(0));
    }
}

TEST(UciConversation, AnInfoLineComesBeforeEveryBestmoveAndShowWdlAddsTheChances) {
    struct Case {
        std::string name;
        std::string fen;
        std::string last_info;  // how the last info line before bestmove begins
        std::string best;       // empty: any move
    };
    // The wdl numbers are win, draw and loss in thousandths for the side to move: 0 0 1000 for the
    // side that is mated, 0 1000 0 for stalemate. Without a legal move the depth is 0. In the
    // third position the king can only take the rook, and even this forced move needs an info line
    // before it.
    const std::vector<Case> cases = {
        {"mated", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0 wdl 0 0 1000", "0000"},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0 wdl 0 1000 0", "0000"},
        {"one legal move", "k7/8/8/8/8/2n5/1r6/K7 w - - 0 1", "info depth ", "a1b2"},
        {"a mate in one", MATE_IN_ONE, "info depth ", "a1a8"},
    };
    UciEngine engine;
    engine.send("uci");
    engine.send("setoption name UCI_ShowWDL value true");
    engine.send("setoption name UCI_AnalyseMode value true");
    for (const Case& test : cases) {
        const std::optional<Answer> answer = go(engine, "position fen " + test.fen, "depth 6");
        ASSERT_TRUE(answer) << test.name;
        ASSERT_FALSE(answer->before.empty()) << test.name;
        // Only the last line is looked at, because in the first case the reply to uci stands among
        // the lines before it.
        const std::string& last = answer->before.back();
        EXPECT_EQ(last.rfind(test.last_info, 0), 0u) << test.name << ": " << last;
        EXPECT_NE(last.find(" wdl "), std::string::npos) << test.name << ": " << last;
        // A finished game has no move to show, so a pv is asked for only in the other cases.
        if (test.best != "0000") {
            EXPECT_NE(last.find(" pv " + test.best), std::string::npos) << last;
        }
        EXPECT_EQ(answer->best, test.best) << test.name;
    }
    for (const std::string& line : lines_until_ready(engine))
        EXPECT_EQ(line.find("unknown option"), std::string::npos) << line;
}

}  // namespace
}  // namespace tornval::testing
