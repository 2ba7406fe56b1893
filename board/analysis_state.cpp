#include "board/analysis_state.h"

#include <algorithm>
#include <utility>

namespace analysis {

using engine_reply::Kind;

void AnalysisState::read(const engine_reply::Reply& reply) {
    // After a clearing, lines still on their way from the last game (its
    // thinking, moves, hint, notation) are not shown: the position reply
    // that answers the board's getboard opens the game shown.
    if (awaiting_position_ && reply.kind != Kind::POSITION && reply.kind != Kind::ERROR) return;
    switch (reply.kind) {
    case Kind::POSITION:
        position_text_ = reply.text;
        position_changed_ = true;
        awaiting_position_ = false;
        return;
    case Kind::SEARCH_INFO: {
        Thinking row = thinking_of(*reply.search, position_text_);
        // A search starts again at a depth no deeper than the last line's.
        if (search_ended_ || (!thinking_.empty() && row.depth <= thinking_.back().depth)) {
            thinking_.clear();
            search_ended_ = false;
        }
        thinking_.push_back(std::move(row));
        return;
    }
    case Kind::MOVE:
        end_search();
        // A hint refused while the engine thought is asked for again now that it has moved.
        if (hint_waiting_) {
            hint_waiting_ = false;
            hint_due_ = true;
        }
        return;
    case Kind::HINT:
        hint_ = reply.text;
        hint_asked_ = false;
        end_search();
        return;
    case Kind::NOTATION:
        take_move_list(move_list_of(*reply.notation));
        game_end_.clear();
        return;
    case Kind::GAME_END: game_end_ = reply.text; return;
    case Kind::MOVES:
        if (notation_refused_) take_move_list(move_list_of_moves(reply.text));
        return;
    case Kind::ERROR: read_error(reply); return;
    default: return;
    }
}

void AnalysisState::read_error(const engine_reply::Reply& reply) {
    if (engine_reply::refuses(reply, "notation")) {
        notation_refused_ = true;
        position_changed_ = true;
        return;
    }
    if (!hint_asked_ || !engine_reply::refuses(reply, "hint")) return;
    hint_asked_ = false;
    // tornval gives no hint while it thinks about its own move: the hint
    // waits for that move.
    if (reply.error_kind == "thinking") {
        hint_waiting_ = true;
        return;
    }
    hint_ = reply.text;
}

void AnalysisState::clear_for_new_game() {
    position_text_.clear();
    position_changed_ = true;
    awaiting_position_ = true;
    hint_asked_ = false;
    hint_waiting_ = false;
    hint_due_ = false;
    moves_ = MoveList{};
    thinking_.clear();
    search_ended_ = true;
    scores_.clear();
    hint_.clear();
    game_end_.clear();
}

void AnalysisState::engine_started() {
    clear_for_new_game();
    notation_refused_ = false;
}

bool AnalysisState::take_hint_due() { return std::exchange(hint_due_, false); }

void AnalysisState::note_command(std::string_view command) {
    if (command == "hint") {
        hint_.clear();
        hint_asked_ = true;
        hint_waiting_ = false;
    }
}

bool AnalysisState::take_position_changed() {
    const bool changed = position_changed_;
    position_changed_ = false;
    return changed;
}

std::string AnalysisState::move_list_command() const { return notation_refused_ ? "getmoves" : "notation"; }

std::optional<std::string> AnalysisState::go_to_command(std::size_t count) const {
    if (notation_refused_) return std::nullopt;
    return "goto " + std::to_string(count);
}

std::vector<std::optional<int>> AnalysisState::scores_by_move() const {
    std::vector<std::optional<int>> scores = scores_;
    scores.resize(moves_.moves.size() + 1);
    return scores;
}

// A search ends with the engine's move or its hint, at the position the
// move list shows.
void AnalysisState::end_search() {
    if (!search_ended_ && !thinking_.empty()) {
        if (scores_.size() <= moves_.current) scores_.resize(moves_.current + 1);
        scores_[moves_.current] = thinking_.back().white_centipawns;
    }
    search_ended_ = true;
}

// The scores of positions that the new list still leads to stay; those
// after the first move it changes go.
void AnalysisState::take_move_list(MoveList list) {
    const auto [kept, unused] =
        std::mismatch(moves_.moves.begin(), moves_.moves.end(), list.moves.begin(), list.moves.end());
    const auto same_moves = static_cast<std::size_t>(kept - moves_.moves.begin());
    if (scores_.size() > same_moves + 1) scores_.resize(same_moves + 1);
    moves_ = std::move(list);
}

}  // namespace analysis
