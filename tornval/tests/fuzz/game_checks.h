#pragma once

#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "game.h"

namespace tornval::fuzzing {

// Reads text as setboard does. A refused text leaves the game as it was and
// says why; an accepted one shows a position text that a fresh game (again)
// reads as the same position, and a game end the board can show. True when
// the text was accepted.
inline bool check_set_position(Game& game, Game& again, std::string_view text) {
    const std::string before = game.position_text();
    std::string error;
    if (!game.set_position(text, error)) {
        FUZZ_REQUIRE(!error.empty() && game.position_text() == before);
        return false;
    }
    const std::string shown = game.position_text();
    FUZZ_REQUIRE(again.set_position(shown, error) && again.position_text() == shown);
    const GameEnd end = game.game_end();
    FUZZ_REQUIRE(end.status_line.find('/') == std::string::npos);
    FUZZ_REQUIRE(end.over == !end.result_line.empty());
    return true;
}

}  // namespace tornval::fuzzing
