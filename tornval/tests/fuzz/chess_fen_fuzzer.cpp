// Any text as a chess position, a full FEN or the bare placement that
// setboard also takes: an accepted position writes back to a text that reads
// as the same position, and its moves are generated and played consistently.
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/chess_game.h"
#include "chess/position.h"
#include "chess_checks.h"
#include "fuzz_require.h"
#include "game_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tornval;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string error;
    if (const auto pos = chess::Position::from_fen(text, error)) {
        fuzzing::check_fen_round_trip(*pos);
        fuzzing::check_legal_moves(*pos);
    } else {
        FUZZ_REQUIRE(!error.empty());
    }

    chess::ChessGame game;
    chess::ChessGame again;
    if (fuzzing::check_set_position(game, again, text)) fuzzing::check_legal_moves(game.position());
    return 0;
}
