#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.h"
#include "search_info/search_info.h"
#include "time_control.h"

namespace match {

// Scores are in hundredths of a pawn (or of a man) from the mover's view; a
// mate or a certain win in n moves is DECISIVE_SCORE - n, a loss the negative.
inline constexpr int DECISIVE_SCORE = 100000;
inline constexpr int DECISIVE_THRESHOLD = DECISIVE_SCORE - 1000;

// The score of a mate or a certain win in moves, a loss when moves is negative.
[[nodiscard]] inline int decisive_score(int moves) {
    return moves > 0 ? DECISIVE_SCORE - moves : -DECISIVE_SCORE - moves;
}

// A reported score on this scale.
[[nodiscard]] inline int score_of(const search_info::Score& score) {
    return score.unit == search_info::Score::Unit::MATE ? decisive_score(score.value) : score.value;
}

// One engine of a match as given on the command line.
struct EngineSetup {
    std::string name;
    std::string command;
    std::string directory;
    std::string protocol;                                      // "uci" or "marlivant" (tornval's own line protocol)
    std::vector<std::pair<std::string, std::string>> options;  // UCI options to set
    int knowledge = 0;                                         // tornval's style knowledgeN; 0 leaves it
};

// Whether a UCI option (named in any case) changes how an engine spends its
// clock: Move Overhead, Slow Mover, nodestime, Minimum Thinking Time, Ponder.
[[nodiscard]] bool changes_time_use(std::string_view option_name);

// Reads an engine's words: name=, cmd=, dir=, proto=, knowledge= and
// option.NAME=VALUE, refusing an option that changes the engine's time use.
// The protocol defaults to UCI for chess and tornval's own for checkers, the
// name to the command's last word.
[[nodiscard]] std::optional<EngineSetup> parse_engine_setup(const std::vector<std::string>& words,
                                                            const std::string& variant, std::string& error);

// What the two engines of a match are not given alike of the resources
// both should share (Hash and Threads): one line for each, empty when they
// are given the same, or neither is set on either.
[[nodiscard]] std::vector<std::string> unequal_resources(const EngineSetup& first, const EngineSetup& second);

// What an engine answered when asked to move.
struct EngineReply {
    std::vector<std::string> moves;  // one chess move, or every hop of one checkers move
    std::optional<int> score;        // the last score it reported, from its own view
    std::int64_t elapsed_ms = 0;     // from the request to the move
    std::string position;            // its own position text after the move, when it tells it
    std::string failure;             // why no move came (crash, timeout, error line); empty on success
};

// An engine program the runner talks to, over whichever protocol it speaks.
class Engine {
public:
    explicit Engine(EngineSetup engine_setup) : engine_setup_(std::move(engine_setup)) {}
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] const EngineSetup& engine_setup() const { return engine_setup_; }
    // Starts the program and sets it up; false and a reason on failure.
    virtual bool start(const TimeControl& control, std::string& error) = 0;
    // A new game from start_position, written as the referee writes it (a
    // FEN, or tornval's checkers text).
    virtual bool new_game(const std::string& start_position, std::string& error) = 0;
    // Asks for a move after moves (every move of the game so far, hops for
    // checkers) with side to move under control.
    virtual EngineReply play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                             const Clocks& clocks) = 0;
    // Ends the program.
    virtual void stop() = 0;

private:
    EngineSetup engine_setup_;
};

// The engine for engine_setup's protocol.
[[nodiscard]] std::unique_ptr<Engine> make_engine(const EngineSetup& engine_setup, const std::string& variant);

// How long to wait for a move beyond its time limit before the engine is
// taken to hang.
inline constexpr std::int64_t HANG_MS = 10000;

// When an engine asked at started for a move of side is taken to hang.
[[nodiscard]] inline Clock::time_point move_deadline(Clock::time_point started, const TimeControl& control,
                                                     const Clocks& clocks, int side) {
    const std::int64_t limit = control.move_limit_ms(clocks.remaining_ms[side]).value_or(0);
    return started + std::chrono::milliseconds(limit + HANG_MS);
}

// How long an engine's program may take to end after "quit" before it is killed.
inline constexpr std::chrono::milliseconds QUIT_GRACE{500};

// Asks an engine's program to end with "quit", which both protocols know,
// and kills it when it has not ended QUIT_GRACE later.
inline void quit_engine(process::ChildProcess& program) {
    if (program.running()) {
        program.write_line("quit");
        program.finish(QUIT_GRACE);
    }
}

// The milliseconds from since until now.
[[nodiscard]] inline std::int64_t milliseconds_since(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

}  // namespace match
