#pragma once

#include <string>
#include <string_view>

// The board window's caption: the engine's name, and while no engine runs
// (it ended, was killed or could not be started) a word saying so, so that
// the board tells it without the console.
namespace window_caption {

inline constexpr std::string_view ENGINE_STOPPED = " (engine stopped)";

[[nodiscard]] std::string caption(std::string_view name, bool engine_running);

}  // namespace window_caption
