#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search_info/depth_line.h"

// The grammar of every line that reaches the transcript: the engine's
// replies (positions, moves, status lines, and the comment lines of tornval
// and its bridge: thinking, notation, the game's end, the variant played,
// hints), its refusals, the console's echoes and its own lines. A line is
// classified once, as it joins the transcript; everything that reads the
// engine reads the classified reply.
namespace engine_reply {

enum class Kind : std::uint8_t {
    OTHER,        // none of the kinds below ("1/2-1/2 {Stalemate}")
    ECHO,         // ">> " and a command written to the engine
    POSITION,     // "position" and a position field
    MOVES,        // "moves" and the game's moves
    MOVE,         // "move e7e5": the engine's own move
    SEARCH_INFO,  // "# depth 9 ... score cp 34 ... pv e2e4", "# info depth ..."
    NOTATION,     // "# notation 3 1. e4 e5 2. Nf3"
    GAME_END,     // "# end Checkmate: Black wins"
    VARIANT,      // "# variant chess", "# variant checkers"
    HINT,         // "# hint Nf3"
    COMMENT,      // any other line beginning with "#"
    ERROR,        // a refusal: a line containing "error"
    STATUS,       // a plain line for the status bar ("Checkmate: White wins", "kill")
};

// One line of thinking, as the engine gives it (the score from its own
// side): the report and the line of play in the game's notation.
using SearchInfo = search_info::DepthLine;

// The game's moves as players write them.
struct Notation {
    std::size_t current = 0;  // how many of the moves lead to the current position
    std::vector<std::string> moves;
    int first_number = 1;            // the number before the first move
    bool second_side_first = false;  // "12... Kd7": the first move is the second side's

    friend bool operator==(const Notation&, const Notation&) = default;
};

struct Reply {
    Kind kind = Kind::OTHER;
    // The newest such line is the status bar's text. Independent of the
    // kind: "move e7e5" is both a move and a status line.
    bool status = false;
    // The line contains "error": the engine refused a command.
    bool mentions_error = false;
    // The kind's text: the position field, the move list, the move, the
    // game's end, the variant, the hint, an echo's command (without its line
    // feed), an error's detail after "error (KIND): " or "error: ".
    std::string text;
    // "illegal move" of "error (illegal move): e2e5"; empty for other errors.
    std::string error_kind;
    std::optional<SearchInfo> search;
    std::optional<Notation> notation;
    // What a line of tornval's bridge says of the UCI engine behind it
    // (see bridged_engine_plays); nothing for other lines.
    std::optional<bool> bridged_engine_plays;

    friend bool operator==(const Reply&, const Reply&) = default;
};

// Classifies a line of the transcript.
[[nodiscard]] Reply classify(std::string_view line);

// Whether the reply is the engine's refusal of the command: an error line
// beginning with "error" that names it ("error (unknown command): notation").
[[nodiscard]] bool refuses(const Reply& reply, std::string_view command);

// The tests below are those that classify applies; the board's polling
// relies on them exactly.

// A line longer than 8 characters whose first eight are "position".
[[nodiscard]] bool is_position_line(std::string_view line);
// From the ninth character: skip spaces and double quotes, then up to the next
// space, double quote or the end.
[[nodiscard]] std::string position_field(std::string_view line);
// "/" adds 0, a digit 1-9 its value, anything else 1. Not capped.
[[nodiscard]] int square_count(std::string_view field);
// Not empty, first character neither '#' nor '>', none of "error", "/", "moves".
[[nodiscard]] bool is_status_line(std::string_view line);
// Trimmed of spaces, at least 5 characters and starts with "moves".
[[nodiscard]] bool is_moves_reply(std::string_view line);
// The move list of a moves reply: after "moves", trimmed of spaces.
[[nodiscard]] std::string moves_list(std::string_view line);
// What a line of tornval's bridge to UCI engines says of the engine behind
// it: true for "# uci engine: NAME (PATH)" (it started), false for an error
// saying it cannot be found or started or was given up after dying again
// and again; nothing for any other line.
[[nodiscard]] std::optional<bool> bridged_engine_plays(std::string_view line);

}  // namespace engine_reply
