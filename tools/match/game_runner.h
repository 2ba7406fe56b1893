#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adjudicator.h"
#include "engine.h"
#include "time_control.h"

namespace match {

// What one game is played under.
struct GameSetup {
    std::string variant;  // "chess" or "checkers"
    std::string opening;  // the start position's text
    TimeControl control;
    AdjudicationRules rules;
    // How far past its time limit a move may come before it loses on time.
    std::int64_t time_margin_ms = 200;
    // Where to write the game as PGN or PDN; empty for nowhere.
    std::string save_path;
    // Whole moves (each as Referee::play takes it) played from the opening
    // before the engines' first move. The engines are told them as moves of
    // the game; the record's plies and positions, and the rules that count
    // plies, begin after them.
    std::vector<std::vector<std::string>> opening_moves;
};

// How one game went.
struct GameRecord {
    std::string result;  // "1-0", "0-1" or "1/2-1/2", the first side first
    std::string reason;
    int plies = 0;  // the engines' moves
    // For a win: how many plies the winner needed from the move at which its
    // own score last began to say it was winning.
    std::optional<int> conversion_plies;
    // For a draw: the side whose own score said it was winning at the end,
    // and for how many plies it had said so.
    std::optional<int> drawn_winning_side;
    int drawn_winning_plies = 0;
    // On a clock: the least time each side had left at the end of a move,
    // before its increment was added (below zero only within the margin).
    std::array<std::optional<std::int64_t>, 2> least_clock_ms;
    // On a clock: each side's time at the end, its increments added; a side
    // that lost on time has its last move's time taken off.
    Clocks clocks;
    // Which side's engine crashed, hung or answered nonsense: it must be restarted.
    std::array<bool, 2> engine_failed{};
    // The position after every whole move, the one the engines began from included.
    std::vector<std::string> positions;
    // Set when the game could not be played at all (a bad opening, an
    // engine that cannot start a game); the result is then empty.
    std::string setup_error;
};

// Told of every move the referee accepts: the position the mover was asked
// in, the mover, and its reply.
using MoveObserver = std::function<void(const std::string& position, int mover, const EngineReply& reply)>;

// Plays one game: engines[0] plays the side that moves first. The referee
// judges every move; an illegal move, a crash, a hang or a move past the
// time limit loses the game for its engine.
[[nodiscard]] GameRecord play_game(const std::array<Engine*, 2>& engines, const GameSetup& setup,
                                   const MoveObserver& observer = {});

// The first side's score in a result: 1, 0.5 or 0.
[[nodiscard]] double first_side_score(const std::string& result);

}  // namespace match
