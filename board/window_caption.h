#pragma once

#include <string>
#include <string_view>

// The board window's caption: the engine's name, and while no engine runs
// (it ended, was killed or could not be started) a word saying so, so that
// the board tells it without the console; while the engine plays no side
// (after Stop or Past moves) a word saying what makes it play.
namespace window_caption {

inline constexpr std::string_view ENGINE_STOPPED = " (engine stopped)";
inline constexpr std::string_view ENGINE_WAITS = " (engine waits: Game > Go)";

[[nodiscard]] std::string caption(std::string_view name, bool engine_running, bool engine_waits = false);

}  // namespace window_caption
