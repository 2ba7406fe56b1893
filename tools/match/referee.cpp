#include "referee.h"

#include <stdexcept>

#include "checkers/movegen.h"
#include "checkers/position_text.h"
#include "chess/movegen.h"
#include "chess/position.h"
#include "protocol/game_factory.h"

namespace match {

Referee::Referee(const std::string& variant) : game_(tornval::protocol::make_game(variant)) {
    if (!game_) {
        throw std::invalid_argument("no such variant: " + variant);
    }
}

bool Referee::set_start(const std::string& position, std::string& error) {
    if (!game_->set_position(position, error)) {
        return false;
    }
    start_ = position;
    moves_.clear();
    plies_ = 0;
    return true;
}

bool Referee::play(const std::vector<std::string>& hops, std::string& error) {
    if (hops.empty()) {
        error = "no move";
        return false;
    }
    if (game_->game_end().over) {
        error = "the game is over";
        return false;
    }
    const int mover = game_->side_to_move();
    std::size_t played = 0;
    // Replays the game without the refused move, so that no trace of it stays.
    const auto take_back = [&] {
        std::string ignored;
        game_->set_position(start_, ignored);
        for (const std::string& move : moves_) {
            game_->play_move(move, ignored);
        }
    };
    for (const std::string& hop : hops) {
        if (played > 0 && game_->side_to_move() != mover) {
            error = "moves on after its move ended: " + hop;
            take_back();
            return false;
        }
        std::string reason;
        if (!game_->play_move(hop, reason)) {
            error = "illegal move " + hop + " (" + reason + ")";
            take_back();
            return false;
        }
        ++played;
    }
    if (game_->side_to_move() == mover && !game_->game_end().over) {
        error = "a jump left unfinished";
        take_back();
        return false;
    }
    moves_.insert(moves_.end(), hops.begin(), hops.end());
    ++plies_;
    return true;
}

std::vector<std::vector<std::string>> Referee::legal_moves() const {
    std::vector<std::vector<std::string>> moves;
    std::string error;
    if (game_->variant() == "chess") {
        const std::optional<tornval::chess::Position> position =
            tornval::chess::Position::from_fen(game_->position_text(), error);
        tornval::chess::MoveList list;
        if (position) {
            tornval::chess::generate_legal(*position, list);
        }
        for (const tornval::chess::Move move : list) {
            moves.push_back({move.to_uci()});
        }
        return moves;
    }
    const std::optional<tornval::checkers::Board> board =
        tornval::checkers::parse_position(game_->position_text(), error);
    tornval::checkers::MoveList list;
    if (board) {
        tornval::checkers::generate_moves(*board, list);
    }
    for (const tornval::checkers::Move& move : list) {
        std::vector<std::string> hops;
        int from = move.from;
        for (int hop = 0; hop < move.hop_count; ++hop) {
            hops.push_back(tornval::checkers::square_name(from) + tornval::checkers::square_name(move.landings[hop]));
            from = move.landings[hop];
        }
        moves.push_back(hops);
    }
    return moves;
}

}  // namespace match
