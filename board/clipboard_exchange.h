#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Transcript;

// What the four clipboard items of the Game menu make of their texts: the
// move list taken from the engine's moves reply, the drawn placement, and
// the pasted moves and positions with their length and line-break rules.
// Texts are UTF-8, as the clipboard's text converts to; lengths count the
// clipboard's own characters (UTF-16 units).
namespace clipboard_exchange {

inline constexpr int COPY_MOVES_ATTEMPTS = 3;
inline constexpr int COPY_MOVES_WAIT_MS = 1000;
inline constexpr std::size_t MAX_PASTED_POSITION = 1023;
inline constexpr std::size_t MAX_PASTED_MOVES = 4095;

// The text's length in the clipboard's characters: UTF-16 units.
[[nodiscard]] std::size_t clipboard_length(std::string_view text);

// Copy position: the drawn placement, trimmed of spaces, line feeds and
// double quotes at its ends.
[[nodiscard]] std::string copied_position(std::string_view board_text);

// Past position: the placement that follows "setboard ", the clipboard's text
// trimmed of spaces, line feeds and double quotes at its ends. Nothing when it
// is 1024 characters or longer, or when a line break stands inside it, which
// would reach the engine as a second command (a final carriage return, which
// the trimming keeps, may stay).
[[nodiscard]] std::optional<std::string> pasted_position(std::string_view clipboard);

// Past moves: the one command text written between "force" and "getboard",
// the clipboard's text trimmed of spaces and double quotes at its ends with
// every space made a line feed, so that the engine reads one move a line.
// Nothing when it is 4096 characters or longer. A line holding a word that
// the engine would take as a command of its own ("quit", "load", "new", in
// any case; see protocol::COMMAND_WORDS) is left out whole, so that outside
// text can neither stop nor steer the engine.
[[nodiscard]] std::optional<std::string> pasted_moves(std::string_view clipboard);

// The move list of the newest moves reply in the transcript; nothing when no
// line is one.
[[nodiscard]] std::optional<std::string> newest_moves_list(const Transcript& transcript);

// Copy moves: up to three times, sends "getmoves", waits (wait blocks for the
// milliseconds given, then lets the output that arrived meanwhile into the
// transcript) and looks for the newest moves reply. The move list found, or
// nothing after the third try.
[[nodiscard]] std::optional<std::string> fetch_moves(const Transcript& transcript,
                                                     const std::function<void(const std::string&)>& send_command,
                                                     const std::function<void(int milliseconds)>& wait);

}  // namespace clipboard_exchange
