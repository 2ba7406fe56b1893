#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "engine.h"

namespace match {

// An engine spoken to over tornval's own line protocol: "force" and
// "setboard" start a game, the opponent's moves are sent in force mode, and
// "go" asks for one move, answered by "move" lines (one per hop) and then a
// "position" line. The score is the last "# depth ... score" line's.
class MarlivantEngine final : public Engine {
public:
    MarlivantEngine(EngineSetup engine_setup, std::string variant)
        : Engine(std::move(engine_setup)), variant_(std::move(variant)) {}
    ~MarlivantEngine() override { stop(); }

    bool start(const TimeControl& control, std::string& error) override;
    bool new_game(const std::string& start_position, std::string& error) override;
    EngineReply play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                     const Clocks& clocks) override;
    void stop() override;

private:
    // The text after "position " of a fresh getboard answer.
    std::optional<std::string> ask_position();

    std::string variant_;
    process::ChildProcess process_;
    std::size_t moves_sent_ = 0;
};

// The score of a "# depth ..." information line from the mover's view:
// "score cp 35", "score win 3" or "score mate -2" (moves).
[[nodiscard]] std::optional<int> marlivant_score(std::string_view info_line);

}  // namespace match
