#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/move_list.h"
#include "board/thinking_line.h"
#include "engine/engine_reply.h"

// What the window Moves and analysis shows, read from the engine's lines as
// they arrive: the moves, the thinking of the current search, the hint, the
// game's end and the score of each position of the game searched so far. Each line is read once,
// so its cost does not depend on the length of the transcript.
namespace analysis {

class AnalysisState {
public:
    // Reads one classified line of the engine's output.
    void read(const engine_reply::Reply& reply);
    // Forgets the game shown: its moves, the thinking, the hint or the
    // engine's error, the game's end and the graph; what comes before the
    // next position reply belongs to the game that went. What the engine is
    // known to understand stays. For a new game, a load, a paste, another
    // game played or another engine.
    void clear_for_new_game();
    // Another program plays: what the last one understood is forgotten too.
    void engine_started();
    // Notes a command sent to the engine ("hint" clears the last hint).
    void note_command(std::string_view command);

    // True once a new position has arrived since the last call: the move
    // list is then asked for again.
    [[nodiscard]] bool take_position_changed();
    // The command that asks for the move list: "notation", or "getmoves"
    // once the engine has refused "notation".
    [[nodiscard]] std::string move_list_command() const;
    // The command that goes to the position after count moves; nothing when
    // the engine knows no notation (its move texts give no count to go to).
    [[nodiscard]] std::optional<std::string> go_to_command(std::size_t count) const;

    [[nodiscard]] const MoveList& moves() const { return moves_; }
    // The lines of the current search, oldest first.
    [[nodiscard]] const std::vector<Thinking>& thinking() const { return thinking_; }
    // The score of the position after each number of the game's moves (0 for
    // the first position), from White's side: the last word of the engine's
    // last search there, its own move's or a hint's; nothing where it has
    // not thought while the window was open. One longer than the move list.
    [[nodiscard]] std::vector<std::optional<int>> scores_by_move() const;
    // "Nf3" after "# hint Nf3"; empty before; the engine's error when it refused.
    [[nodiscard]] const std::string& hint() const { return hint_; }
    // A hint was refused because the engine was thinking: it is asked for
    // again once the engine has moved.
    [[nodiscard]] bool hint_waiting() const { return hint_waiting_; }
    // True once, when the engine has moved and the hint that waited for it
    // is to be asked for now.
    [[nodiscard]] bool take_hint_due();
    // "Checkmate: White wins" while the position shown ends the game.
    [[nodiscard]] const std::string& game_end() const { return game_end_; }

private:
    void read_error(const engine_reply::Reply& reply);
    void end_search();
    void take_move_list(MoveList list);

    std::string position_text_;
    bool position_changed_ = true;
    bool notation_refused_ = false;
    bool hint_asked_ = false;
    bool hint_waiting_ = false;
    // Cleared, and no position has come since.
    bool awaiting_position_ = false;
    bool hint_due_ = false;
    MoveList moves_;
    std::vector<Thinking> thinking_;
    bool search_ended_ = true;
    // Index: how many moves lead to the position scored.
    std::vector<std::optional<int>> scores_;
    std::string hint_;
    std::string game_end_;
};

}  // namespace analysis
