// Any text as a PGN file: a game read from it writes out as PGN that reads
// back as the same game, writing that again changes nothing, and the
// position the game reaches writes as a FEN that reads back equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/pgn.h"
#include "chess/position.h"
#include "chess_checks.h"
#include "fuzz_require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tornval;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto game = chess::read_pgn(text, error);
    if (!game) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }

    const std::string written = chess::write_pgn(*game);
    const auto again = chess::read_pgn(written, error);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->start.fen() == game->start.fen());
    FUZZ_REQUIRE(again->moves == game->moves);
    FUZZ_REQUIRE(again->result == game->result);
    FUZZ_REQUIRE(chess::write_pgn(*again) == written);

    chess::Position reached = game->start;
    for (const chess::Move move : game->moves) reached.make_move(move);
    fuzzing::check_fen_round_trip(reached);
    return 0;
}
