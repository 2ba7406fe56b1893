#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_reply.h"

// Command texts written to the engine and tests of the reply lines read back.
namespace protocol {

inline constexpr std::string_view HANDSHAKE = "marlivant";
inline constexpr std::string_view GETBOARD = "getboard";
inline constexpr std::string_view GETMOVES = "getmoves";
inline constexpr std::string_view NEW_GAME = "new";
inline constexpr std::string_view GO = "go";
inline constexpr std::string_view FORCE = "force";
inline constexpr std::string_view UP = "up";
inline constexpr std::string_view END = "end";
inline constexpr std::string_view UNDO = "undo";
inline constexpr std::string_view REDO = "redo";
inline constexpr std::string_view QUIT = "quit";
inline constexpr std::string_view LAST_GAME_FILE = "lastgame.mvg";

// Every word that an engine of this protocol reads as a command of its own
// rather than as a move: the board's commands, the engine's further ones
// (tornval's st, movetime, perft, help, variant), "uci", which turns some
// engines into UCI ones, and the time words of engines of the older kind.
// Outside text (a pasted move list) must never carry one of them.
inline constexpr std::string_view COMMAND_WORDS[] = {
    "marlivant", "new",       "go",       "force",    "up",    "end",      "undo",  "redo",
    "quit",      "getboard",  "getmoves", "load",     "save",  "setboard", "style", "st",
    "movetime",  "time",      "level",    "variant",  "perft", "help",     "uci",   "ucinewgame",
    "isready",   "setoption", "stop",     "notation", "goto",  "hint",     "bench",
};

// Whether the word is one of COMMAND_WORDS, in any case.
[[nodiscard]] bool is_command_word(std::string_view word);

// Console's own transcript lines.
inline constexpr std::string_view ERROR_WRITE = "error write to pipe";
inline constexpr std::string_view ERROR_SET_DIR = "error set prog dir ";
inline constexpr std::string_view KILL_LINE = "kill";
inline constexpr std::string_view ECHO_PREFIX = ">> ";

[[nodiscard]] std::string load_command(std::string_view path);      // "load " + path
[[nodiscard]] std::string save_command(std::string_view path);      // "save " + path
[[nodiscard]] std::string style_command(int knowledge);             // "style knowledge1".."3"
[[nodiscard]] std::string elo_style_command(int elo);               // "style elo " + elo
[[nodiscard]] std::string time_command(int seconds);                // "st " + seconds
[[nodiscard]] std::string setboard_command(std::string_view text);  // "setboard " + text

// The tests of reply lines belong to the reply grammar (engine_reply.h).
using engine_reply::bridged_engine_plays;
using engine_reply::is_moves_reply;
using engine_reply::is_position_line;
using engine_reply::is_status_line;
using engine_reply::moves_list;
using engine_reply::position_field;
using engine_reply::square_count;

// The sets of characters that text::trim_chars removes from the ends of
// positions and move lists on their way to and from the clipboard.
inline constexpr std::string_view TRIM_POSITION = std::string_view(" \n\"", 3);
inline constexpr std::string_view TRIM_MOVES_PASTE = " \"";
inline constexpr std::string_view TRIM_MOVES_COPY = " ";

// The program name shown as caption and title: after the last '/', the first
// ".exe" (exactly) removed wherever it stands.
[[nodiscard]] std::string engine_name(std::string_view prog_name);

}  // namespace protocol
