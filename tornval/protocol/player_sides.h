#pragma once

#include <array>
#include <string>

#include "game.h"

namespace tornval::protocol {

// Who has played which side since the game began, so that a saved game
// names its players: the engine's side as the engine names itself, the
// other as the person at the board.
//
// The engine's side is the side it moved for or was put on with "go". When
// that is both sides, it played itself if the user entered no move; else it
// is the side the engine plays now, or moved for last. When the engine has
// played no side yet, it is the side the engine is set to play (the second
// side in a new game; none after "force"), and a loaded game keeps the names
// its file gave.
class PlayerSides {
public:
    static constexpr int NO_SIDE = -1;

    // A game begins afresh (new, setboard, variant), or from a file.
    void begin(bool loaded);
    // The engine moved for side, or was put on it.
    void engine_played(int side);
    // The user entered a move for side.
    void user_played(int side);

    // The players to name: named are the game's own names (from its file),
    // engine_side the side the engine plays now (NO_SIDE when none).
    [[nodiscard]] Players names(const Players& named, int engine_side, const std::string& engine,
                                const std::string& user) const;

private:
    std::array<bool, 2> engine_{};
    std::array<bool, 2> user_{};
    int engine_last_ = NO_SIDE;
    bool loaded_ = false;
};

}  // namespace tornval::protocol
