#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_reply.h"

// One line of the engine's thinking, as the window Moves and analysis shows
// it: tornval's "# depth ..." lines and the bridge's "# info depth ..." lines
// of a UCI engine.
namespace analysis {

// A mate is shown within the graph's reach, beyond every ordinary score.
inline constexpr int MATE_CENTIPAWNS = 1000;

struct Thinking {
    int depth = 0;
    std::string score;         // from White's side in pawns: "+0.35", "-1.20", "0.00"; "#3", "#-2" for mates
    int white_centipawns = 0;  // the same for the graph; a mate counts MATE_CENTIPAWNS
    std::uint64_t nodes = 0;
    std::uint64_t nodes_per_second = 0;
    // The expected line: in the game's notation when the engine gives it
    // ("line 1... e5 2. Nf3"), else as the engine writes its moves.
    std::string pv;

    friend bool operator==(const Thinking&, const Thinking&) = default;
};

// A line of the engine's thinking as the window shows it. The engine scores from
// the side it thinks for; the side is that of the piece standing on the
// first move's from-square in position_text (the newest position line's
// text, with capitals for White or the first checkers side), so that the
// score reads from White's side either way. Without a position the score
// stays as the engine gives it.
[[nodiscard]] Thinking thinking_of(const engine_reply::SearchInfo& info, std::string_view position_text);

// Centipawns as pawns with two decimals and a sign: "+0.35", "-1.20", "0.00".
[[nodiscard]] std::string pawns_text(int centipawns);

}  // namespace analysis
