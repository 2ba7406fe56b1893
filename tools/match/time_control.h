#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace match {

// How long the engines may think in a game.
struct TimeControl {
    enum class Kind {
        CLOCK,     // a clock per side: base time plus an increment per move
        MOVETIME,  // a fixed time per move, in milliseconds
        SECONDS,   // at most so many whole seconds per move (tornval's "st")
        NODES,     // a node count per move (UCI only)
        DEPTH,     // a depth per move (UCI only)
    };
    Kind kind = Kind::MOVETIME;
    std::int64_t base_ms = 0;
    std::int64_t increment_ms = 0;
    std::int64_t move_ms = 0;  // MOVETIME and SECONDS
    std::int64_t nodes = 0;
    int depth = 0;

    // Reads "10+0.1" (seconds), "movetime=200" (milliseconds), "st=1",
    // "nodes=100000" or "depth=8"; nothing and a reason for anything else.
    [[nodiscard]] static std::optional<TimeControl> parse(std::string_view text, std::string& error);
    // The form parse reads.
    [[nodiscard]] std::string text() const;
    // The most a move may take before it is lost on time, given the mover's
    // clock; nothing when the limit is no time (nodes, depth).
    [[nodiscard]] std::optional<std::int64_t> move_limit_ms(std::int64_t clock_ms) const;
};

// The remaining time of both sides under a clock, indexed by side (0 moves first).
struct Clocks {
    std::array<std::int64_t, 2> remaining_ms{};
};

}  // namespace match
