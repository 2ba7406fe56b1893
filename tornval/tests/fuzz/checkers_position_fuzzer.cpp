// Any text as a draughts position, in the board's form ("PLACEMENT w") or as
// a PDN FEN ("W:W21-32:B1-12"), as setboard takes both: an accepted position
// writes back in both forms to texts that read as the same position, and its
// moves lead to positions that can occur.
#include <cstdint>
#include <string>
#include <string_view>

#include "checkers/checkers_game.h"
#include "checkers/pdn_fen.h"
#include "checkers/position_text.h"
#include "checkers_checks.h"
#include "fuzz_require.h"
#include "game_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tornval;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    for (const auto& board : {checkers::parse_position(text, error), checkers::parse_pdn_fen(text, error)}) {
        if (!board) continue;
        fuzzing::check_checkers_texts(*board);
        fuzzing::check_checkers_moves(*board);
    }

    checkers::CheckersGame game;
    checkers::CheckersGame again;
    (void)fuzzing::check_set_position(game, again, text);
    return 0;
}
