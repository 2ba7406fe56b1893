#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"
#include "uci_link/uci_engine_link.h"

namespace match {

// A chess engine spoken to over UCI: "uci" and its options once, then for
// each move "position fen ... moves ..." and "go" with the time control,
// answered by "bestmove". The score is the last "info ... score" line's.
class UciEngine final : public Engine {
public:
    explicit UciEngine(EngineSetup engine_setup) : Engine(std::move(engine_setup)) {}
    ~UciEngine() override { stop(); }

    bool start(const TimeControl& control, std::string& error) override;
    bool new_game(const std::string& start_position, std::string& error) override;
    EngineReply play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                     const Clocks& clocks) override;
    void stop() override;

private:
    uci_link::UciEngineLink link_;
    std::string start_position_;
};

// The score of a UCI "info" line, from the mover's view: "score cp 35" or
// "score mate -3" (moves); nothing when the line has none.
[[nodiscard]] std::optional<int> uci_score(std::string_view info_line);

// The "go" command for a time control; side is the mover (0 white).
[[nodiscard]] std::string uci_go_command(const TimeControl& control, const Clocks& clocks);

}  // namespace match
