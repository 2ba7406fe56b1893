/*
 * Plays moves for the match runner by calling the chess search directly, with no engine process.
 * start accepts the kind of limit, new_game sets the starting position, and each play replays the
 * game from there and searches the position reached. The search tables are shared by all searches
 * of one object, so earlier searches can affect later ones until clear is called.
 */
#include "chess_search_engine.h"

#include <cstdlib>

#include "chess/movegen.h"
#include "chess/search_constants.h"

namespace match {

namespace chess = tornval::chess;

namespace {

EngineSetup setup_named(const std::string& name) {
    EngineSetup engine_setup;
    engine_setup.name = name;
    return engine_setup;
}

}  // namespace

int runner_score(int search_score) {
    // A mate score lies as far below VALUE_MATE as the mate is plies away; a distance above
    // MAX_PLY means an ordinary score, passed on unchanged.
    const int mate_plies = chess::VALUE_MATE - std::abs(search_score);
    if (mate_plies > chess::MAX_PLY) {
        return search_score;
    }
    // Plies become moves, rounded up: mate in 3 plies is 2 moves, and being mated in 4 plies is
    // also 2.
    const int moves = (mate_plies + 1) / 2;
    return decisive_score(search_score > 0 ? moves : -moves);
}

ChessSearchEngine::ChessSearchEngine(const std::string& name) : Engine(setup_named(name)) {}

bool ChessSearchEngine::start(const TimeControl& control, std::string& error) {
    if (control.kind != TimeControl::Kind::NODES && control.kind != TimeControl::Kind::DEPTH) {
        error = "the search in this program takes nodes=N or depth=N, not " + control.text();
        return false;
    }
    return true;
}

bool ChessSearchEngine::new_game(const std::string& start_position, std::string& error) {
    // A position that does not parse leaves start_ empty, and play then answers "no game".
    start_ = chess::Position::from_fen(start_position, error);
    return start_.has_value();
}

EngineReply ChessSearchEngine::play(const std::vector<std::string>& moves, int, const TimeControl& control,
                                    const Clocks&) {
    EngineReply reply;
    const auto started = Clock::now();
    if (!start_) {
        reply.failure = "no game";
        return reply;
    }
    // Works on a copy, so start_ stays the start of the game; moves must therefore hold the whole
    // game so far, not just the latest move.
    chess::Position pos = *start_;
    std::vector<std::uint64_t> history;
    for (const std::string& text : moves) {
        const std::optional<chess::Move> move = chess::parse_uci_move(pos, text);
        if (!move) {
            reply.failure = "cannot follow the move " + text;
            return reply;
        }
        // The key is taken before the move is made, so history ends with the position before the
        // current one and leaves out the one to be searched.
        history.push_back(pos.key());
        pos.make_move(*move);
    }
    const bool by_nodes = control.kind == TimeControl::Kind::NODES;
    const chess::SearchResult result =
        search(pos, history, by_nodes ? std::uint64_t(control.nodes) : 0, by_nodes ? 0 : control.depth);
    reply.elapsed_ms = milliseconds_since(started);
    if (result.best.is_null()) {
        reply.failure = "no move";
        return reply;
    }
    reply.moves.push_back(result.best.to_uci());
    if (result.score) {
        reply.score = runner_score(*result.score);
    }
    return reply;
}

chess::SearchResult ChessSearchEngine::search(const chess::Position& pos,
                                              const std::vector<std::uint64_t>& game_history, std::uint64_t max_nodes,
                                              int max_depth) {
    chess::SearchOptions options;
    // With the clock off, the node count or depth has to end the search, and stop() does nothing
    // here, so at least one of them should be above 0.
    options.timed = false;
    options.max_nodes = max_nodes;
    options.max_depth = max_depth;
    return chess::search(pos, game_history, options, stop_, nullptr, tables_);
}

void ChessSearchEngine::clear() { tables_.clear(); }

}  // namespace match
