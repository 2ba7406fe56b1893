#include "checkers/checkers_game.h"

#include "common/game_file.h"
#include "common/text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "checkers/movegen.h"
#include "checkers/pdn.h"
#include "checkers/pdn_fen.h"
#include "checkers/perft.h"
#include "checkers/position_text.h"
#include "checkers/search.h"

namespace tornval::checkers {
namespace {

// Saved games larger than this are no games of draughts.
constexpr std::uintmax_t MAX_FILE_BYTES = 4 * 1024 * 1024;
constexpr std::size_t HOP_TEXT_LENGTH = 4;

// The legal moves of a step: every move at a move's start, else the capture
// sequences of the piece that must jump on.
MoveList legal_moves(const Board& board, int must_jump_from) {
    MoveList moves;
    if (must_jump_from == NO_SQUARE) {
        generate_moves(board, moves);
    } else {
        generate_captures_from(board, must_jump_from, moves);
    }
    return moves;
}

std::string hop_text(int from, int to) { return square_name(from) + square_name(to); }

// A whole move as the hops play_move takes.
std::vector<std::string> hop_texts(const Move& move) {
    std::vector<std::string> hops;
    int from = move.from;
    for (int hop = 0; hop < move.hop_count; ++hop) {
        hops.push_back(hop_text(from, move.landings[hop]));
        from = move.landings[hop];
    }
    return hops;
}

// Hops such as "c3d4" or "a3c5", "c5e7" as one PDN move ("9-14", "9x18x27");
// empty when a hop is no pair of square names.
std::string pdn_text_of_hops(const std::vector<std::string>& hops) {
    std::string text;
    for (const std::string& hop : hops) {
        const std::optional<int> from =
            hop.size() == HOP_TEXT_LENGTH ? parse_square_name(std::string_view(hop).substr(0, 2)) : std::nullopt;
        const std::optional<int> to =
            hop.size() == HOP_TEXT_LENGTH ? parse_square_name(std::string_view(hop).substr(2, 2)) : std::nullopt;
        if (!from || !to) {
            return {};
        }
        const bool jump = std::abs(square_row(*from) - square_row(*to)) == 2;
        if (text.empty()) {
            text = std::to_string(*from + 1);
        }
        text += jump ? 'x' : '-';
        text += std::to_string(*to + 1);
    }
    return text;
}

// Checkers players call the side that moves first (WHITE here, the men on
// squares 1 to 12) Black, and the other White.
std::string side_name(int colour) { return colour == WHITE ? "Black" : "White"; }

}  // namespace

CheckersGame::CheckersGame() { new_game(); }

std::string CheckersGame::variant() const { return "checkers"; }

void CheckersGame::new_game() { reset(Board::start()); }

void CheckersGame::reset(const Board& board) {
    steps_.assign(1, Step{board, NO_SQUARE, 0, {}});
    cursor_ = 0;
    event_.clear();
    date_.clear();
    black_.clear();
    white_.clear();
    loaded_result_.clear();
}

bool CheckersGame::set_position(std::string_view text, std::string& error) {
    const bool pdn_form = text.find(':') != std::string_view::npos;
    std::optional<Board> board = pdn_form ? parse_pdn_fen(text, error) : parse_position(text, error);
    // A placement alone keeps the side to move of the game it replaces, so
    // that pasting back a copied placement gives back the position.
    const bool bare = !pdn_form && trim(text, WHITE_SPACE).find_first_of(BLANKS) == std::string_view::npos;
    if (board && bare) {
        board->side = current().board.side;
        board->refresh_key();
    }
    if (!board) {
        return false;
    }
    reset(*board);
    return true;
}

std::string CheckersGame::position_text() const { return format_position(current().board); }

std::string CheckersGame::moves_text() const {
    std::string text;
    for (std::size_t index = 1; index <= cursor_; ++index) {
        if (index > 1) {
            text += ' ';
        }
        text += steps_[index].hop;
    }
    return text;
}

int CheckersGame::side_to_move() const { return current().board.side; }

bool CheckersGame::next_step(const Step& step, int from, int to, Step& next, std::string& error) {
    const MoveList moves = legal_moves(step.board, step.must_jump_from);
    const bool legal = std::any_of(moves.begin(), moves.end(),
                                   [&](const Move& move) { return move.from == from && move.landings[0] == to; });
    if (!legal) {
        if (step.must_jump_from != NO_SQUARE) {
            error = "the piece on " + square_name(step.must_jump_from) + " must jump on";
        } else if (!moves.empty() && moves[0].is_capture()) {
            error = "a capture is compulsory";
        } else {
            error = "illegal move";
        }
        return false;
    }
    const Board& board = step.board;
    const bool man = (board.men[board.side] & square_bit(from)) != 0;
    const bool jump = std::abs(square_row(to) - square_row(from)) == 2;
    const int captured =
        jump ? square_at((square_row(from) + square_row(to)) / 2, (square_column(from) + square_column(to)) / 2)
             : NO_SQUARE;
    next = Step{board, NO_SQUARE, jump || man ? 0 : step.quiet_plies + 1, hop_text(from, to)};
    const bool crowned = play_hop(next.board, from, to, captured);
    if (jump && !crowned) {
        MoveList onward;
        generate_captures_from(next.board, to, onward);
        if (!onward.empty()) {
            next.must_jump_from = to;
            return true;
        }
    }
    next.board.side ^= 1;
    next.board.key ^= side_key();
    return true;
}

bool CheckersGame::play_move(std::string_view move, std::string& error) {
    if (move.size() != HOP_TEXT_LENGTH) {
        error = "a move is two square names such as c3d4";
        return false;
    }
    const std::optional<int> from = parse_square_name(move.substr(0, 2));
    const std::optional<int> to = parse_square_name(move.substr(2, 2));
    if (!from || !to) {
        error = "a move goes between two dark squares such as c3d4";
        return false;
    }
    Step next;
    if (!next_step(current(), *from, *to, next, error)) {
        return false;
    }
    steps_.resize(cursor_ + 1);
    steps_.push_back(std::move(next));
    ++cursor_;
    loaded_result_.clear();
    return true;
}

WrittenMove CheckersGame::read_written_move(std::string_view text) const {
    const std::optional<std::vector<int>> path = parse_pdn_path(text);
    if (!path) {
        return {};
    }
    const PathMatch match = match_pdn_path(legal_moves(current().board, current().must_jump_from), *path);
    WrittenMove written{true, {}};
    if (match.move) {
        written.moves = hop_texts(*match.move);
    } else if (match.starts_capture) {
        for (std::size_t hop = 1; hop < path->size(); ++hop) {
            written.moves.push_back(hop_text((*path)[hop - 1], (*path)[hop]));
        }
    }
    return written;
}

bool CheckersGame::undo() {
    if (cursor_ == 0) {
        return false;
    }
    --cursor_;
    return true;
}

bool CheckersGame::redo() {
    if (cursor_ + 1 >= steps_.size()) {
        return false;
    }
    ++cursor_;
    return true;
}

void CheckersGame::to_start() { cursor_ = 0; }

void CheckersGame::to_end() { cursor_ = steps_.size() - 1; }

std::vector<std::uint64_t> CheckersGame::history_keys(std::size_t index) const {
    std::vector<std::uint64_t> keys;
    const std::size_t reach = std::min<std::size_t>(static_cast<std::size_t>(steps_[index].quiet_plies), index);
    for (std::size_t earlier = index - reach; earlier < index; ++earlier) {
        keys.push_back(steps_[earlier].board.key);
    }
    return keys;
}

GameEnd CheckersGame::game_end() const { return end_at(cursor_); }

GameEnd CheckersGame::end_at(std::size_t index) const {
    const Step& step = steps_[index];
    if (step.must_jump_from != NO_SQUARE) {
        return {};
    }
    const int mover = step.board.side;
    if (legal_moves(step.board, NO_SQUARE).empty()) {
        const std::string loser = side_name(mover);
        return {true, std::string(mover == WHITE ? "0-1" : "1-0") + " {" + loser + " has no moves}",
                side_name(mover ^ 1) + " wins: " + loser + " has no moves"};
    }
    const std::vector<std::uint64_t> keys = history_keys(index);
    const auto earlier = std::count(keys.begin(), keys.end(), step.board.key);
    if (earlier >= 2) {
        return {true, "1/2-1/2 {Draw by repetition}", "Draw by repetition"};
    }
    if (step.quiet_plies >= DRAW_QUIET_PLIES) {
        return {true, "1/2-1/2 {Draw by the 40-move rule}", "Draw: 40 moves without a capture or a man's move"};
    }
    return {};
}

std::vector<std::string> CheckersGame::think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                             const InfoSink& info) {
    if (game_end().over) {
        return {};
    }
    SearchRequest request;
    request.root = current().board;
    request.must_jump_from = current().must_jump_from;
    request.history = history_keys(cursor_);
    request.quiet_plies = current().quiet_plies;
    const std::optional<Move> move = search_best_move(request, limits, stop, info);
    return move ? hop_texts(*move) : std::vector<std::string>{};
}

Players CheckersGame::players() const { return {known_tag_value(black_), known_tag_value(white_)}; }

void CheckersGame::set_players(const Players& players) {
    black_ = players.first;
    white_ = players.second;
}

bool CheckersGame::save(const std::string& path, std::string& error) const {
    PdnGame game;
    game.start = steps_[0].board;
    game.set_up = !(steps_[0].board == Board::start());
    game.event = known_tag_value(event_).empty() ? std::string(OWN_GAME_EVENT) : event_;
    game.date = date_.empty() ? today_as_tag() : date_;
    game.black = black_.empty() ? "?" : black_;
    game.white = white_.empty() ? "?" : white_;
    // Hops are gathered into whole moves; PDN knows no half-played jump.
    Move move;
    std::size_t last_whole = 0;
    for (std::size_t index = 1; index < steps_.size(); ++index) {
        const Step& before = steps_[index - 1];
        const Step& after = steps_[index];
        const std::optional<int> from = parse_square_name(std::string_view(after.hop).substr(0, 2));
        const std::optional<int> to = parse_square_name(std::string_view(after.hop).substr(2, 2));
        if (move.hop_count == 0) {
            move.from = static_cast<std::uint8_t>(*from);
        }
        move.landings[move.hop_count++] = static_cast<std::uint8_t>(*to);
        move.captured |= before.board.occupied() & ~after.board.occupied() & ~square_bit(*from);
        if (after.must_jump_from == NO_SQUARE) {
            game.moves.push_back(move);
            move = Move{};
            last_whole = index;
        }
    }
    const GameEnd end = end_at(last_whole);
    if (end.over) {
        // PDN's White is this engine's second side, so a win reads the other way round.
        const std::string result = end.result_line.substr(0, end.result_line.find(' '));
        game.result = result == "1-0" ? "0-1" : result == "0-1" ? "1-0" : result;
    } else if (!loaded_result_.empty()) {
        game.result = loaded_result_;
    }
    return write_game_file(path, write_pdn(game), error);
}

bool CheckersGame::load(const std::string& path, std::string& error) {
    std::string text;
    if (!read_game_file(path, MAX_FILE_BYTES, text, error)) {
        return false;
    }
    const std::optional<PdnGame> game = read_pdn(text, error);
    if (!game) {
        return false;
    }
    std::vector<Step> steps{Step{game->start, NO_SQUARE, 0, {}}};
    for (const Move& move : game->moves) {
        int from = move.from;
        for (int hop = 0; hop < move.hop_count; ++hop) {
            Step next;
            if (!next_step(steps.back(), from, move.landings[hop], next, error)) {
                return false;
            }
            steps.push_back(std::move(next));
            from = move.landings[hop];
        }
    }
    steps_ = std::move(steps);
    cursor_ = steps_.size() - 1;
    event_ = game->event;
    date_ = game->date;
    black_ = game->black;
    white_ = game->white;
    loaded_result_ = game->result;
    return true;
}

std::uint64_t CheckersGame::perft(int depth) const {
    const Step& step = current();
    if (step.must_jump_from == NO_SQUARE) {
        return checkers::perft(step.board, depth);
    }
    // In the middle of a jump the first ply is the rest of that jump.
    const MoveList moves = legal_moves(step.board, step.must_jump_from);
    if (depth <= 1) {
        return depth <= 0 ? 1 : moves.size();
    }
    std::uint64_t nodes = 0;
    for (const Move& move : moves) {
        Board child = step.board;
        make_move(child, move);
        nodes += checkers::perft(child, depth - 1);
    }
    return nodes;
}

std::vector<std::size_t> CheckersGame::move_ends() const {
    std::vector<std::size_t> ends;
    for (std::size_t index = 1; index < steps_.size(); ++index) {
        if (steps_[index].must_jump_from == NO_SQUARE) {
            ends.push_back(index);
        }
    }
    return ends;
}

Notation CheckersGame::notation() const {
    Notation notation;
    notation.second_side_first = steps_[0].board.side != WHITE;
    std::vector<std::string> hops;
    for (std::size_t index = 1; index < steps_.size(); ++index) {
        hops.push_back(steps_[index].hop);
        if (steps_[index].must_jump_from == NO_SQUARE) {
            notation.moves.push_back(pdn_text_of_hops(hops));
            hops.clear();
            if (index <= cursor_) {
                notation.current = notation.moves.size();
            }
        }
    }
    return notation;
}

std::string CheckersGame::notation_of(const std::vector<std::string>& move) const { return pdn_text_of_hops(move); }

std::vector<std::string> CheckersGame::notation_of_line(const std::vector<std::string>& line) const {
    std::vector<std::string> written;
    Board board = current().board;
    int must_jump_from = current().must_jump_from;
    for (const std::string& path : line) {
        const MoveList moves = legal_moves(board, must_jump_from);
        const Move* found =
            std::find_if(moves.begin(), moves.end(), [&](const Move& move) { return move_path_text(move) == path; });
        if (found == moves.end()) break;
        written.push_back(pdn_text_of_hops(hop_texts(*found)));
        make_move(board, *found);
        must_jump_from = NO_SQUARE;
    }
    return written;
}

bool CheckersGame::go_to(std::size_t count) {
    const std::vector<std::size_t> ends = move_ends();
    if (count > ends.size()) {
        return false;
    }
    cursor_ = count == 0 ? 0 : ends[count - 1];
    return true;
}

}  // namespace tornval::checkers
