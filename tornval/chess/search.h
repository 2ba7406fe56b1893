#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "chess/position.h"
#include "chess/search_tables.h"
#include "chess/strength.h"
#include "common/time_budget.h"
#include "game.h"

namespace tornval::chess {

// Everything that bounds one search besides the stop flag.
struct SearchOptions {
    // The Elo to play at (strength.h); none: full strength.
    std::optional<int> elo;
    // When timed, the search stops at budget.hard_ms after start and starts
    // no iteration after budget.soft_ms; untimed it runs until stopped or done.
    bool timed = true;
    TimeBudget budget{0, 0};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int max_depth = 0;            // 0: as deep as the level allows
    std::uint64_t max_nodes = 0;  // 0: no limit
    // A mate found and proven (searched two plies past it) ends the search,
    // unless the search must go on: analysis, where a shorter mate may yet
    // be found, or a budget to use all of. Never with more than one line of
    // play, whose other lines still deepen.
    bool stop_at_mate = true;
    // When above 0, the search ends once it has found a mate in at most
    // this many moves, and not before.
    int mate_moves = 0;
    // The root moves to choose from; empty: all legal moves.
    std::vector<Move> search_moves;
    // How many best root moves a full-strength search finds, each with its
    // line and score; its reports then carry multipv K (1 the best).
    int multi_pv = 1;
    // The threads a full-strength search runs on. The first decides the
    // move and makes the reports; the others search the same root on
    // their own, sharing the transposition table, so that each finds
    // results there that another stored (lazy SMP).
    int threads = 1;
    // Once the search has run a second, info also receives a report as
    // each root move's search starts (depth, currmove, currmovenumber) and
    // at least one a second (depth, seldepth, nodes, nps, hashfull, time),
    // however long an iteration lasts.
    bool progress_lines = false;
    // While this flag is set the search ignores its budget (it thinks on the
    // opponent's time); once it clears, the budget counts from that moment.
    const std::atomic<bool>* pondering = nullptr;
};

// The move chosen and, when the search has one, the reply it expects and
// the score of the last finished iteration (none when the move was forced);
// and the nodes it searched.
struct SearchResult {
    Move best;
    Move ponder;
    std::optional<int> score;
    std::uint64_t nodes = 0;
};

// Chooses a move for the side to move in root. game_history holds the
// Zobrist keys of the positions played before root, oldest first, so that
// repetitions of the game count as draws. The best move is null when root
// has no legal move. Returns soon after stop is set, with the best move so
// far. info receives one report per finished iteration (depth, seldepth,
// score, nodes, nps, hashfull, time, pv); with more than one line of play
// (multi_pv), one per line, best first, each with its multipv.
//
// A search works with tables, its player's, and leaves what it learnt
// there for the player's next search. Levels that add to every evaluation
// a noise drawn for their search alone, which must not outlive it, search
// with a small fresh pair of tables and leave tables alone.
[[nodiscard]] SearchResult search(const Position& root, const std::vector<std::uint64_t>& game_history,
                                  const SearchOptions& options, const std::atomic<bool>& stop, const InfoSink& info,
                                  SearchTables& tables);

// The search of the engine protocol: at most limits.max_seconds.
[[nodiscard]] Move search_best_move(const Position& root, const std::vector<std::uint64_t>& game_history,
                                    const SearchLimits& limits, const std::atomic<bool>& stop, const InfoSink& info,
                                    SearchTables& tables);

}  // namespace tornval::chess
