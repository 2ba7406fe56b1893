#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game.h"

namespace match {

// Keeps the game by the rules of tornval's library: which moves are legal,
// and when the game ends by mate, no moves, repetition, the fifty-move or
// forty-move rule or too little material.
class Referee {
public:
    // A referee of "chess" or "checkers"; throws std::invalid_argument for another name.
    explicit Referee(const std::string& variant);

    // Starts from a position text; false and a reason when it is none.
    bool set_start(const std::string& position, std::string& error);
    // Plays one whole move: a chess move, or every hop of a checkers move.
    // False and a reason, changing nothing, when it is not legal or not
    // exactly one whole move.
    bool play(const std::vector<std::string>& hops, std::string& error);

    // Every legal whole move, each as the list play takes.
    [[nodiscard]] std::vector<std::vector<std::string>> legal_moves() const;

    [[nodiscard]] int side_to_move() const { return game_->side_to_move(); }
    [[nodiscard]] tornval::GameEnd end() const { return game_->game_end(); }
    [[nodiscard]] std::string position_text() const { return game_->position_text(); }
    // Every move accepted so far, hops one by one for checkers.
    [[nodiscard]] const std::vector<std::string>& moves() const { return moves_; }
    // Whole moves (plies) played since the start.
    [[nodiscard]] int plies() const { return plies_; }
    // Writes the game as PGN or PDN.
    bool save(const std::string& path, std::string& error) const { return game_->save(path, error); }

private:
    std::unique_ptr<tornval::Game> game_;
    std::string start_;
    std::vector<std::string> moves_;
    int plies_ = 0;
};

}  // namespace match
