// A position (the first line, a FEN; the start position when it is no FEN)
// and SAN texts played from it: every text read as a move names a legal
// move whose own SAN reads back as that move, and the SAN of every legal
// move of the first and the last position reads back as that move.
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/position.h"
#include "chess/san.h"
#include "chess_checks.h"
#include "fuzz_require.h"

namespace {

constexpr int MAX_TOKENS = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tornval;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    std::string error;
    chess::Position pos = chess::Position::from_fen(input.substr(0, newline), error).value_or(chess::Position());
    fuzzing::check_san_of_every_move(pos);
    if (newline == std::string_view::npos) return 0;

    std::string_view rest = input.substr(newline + 1);
    for (int token = 0; token < MAX_TOKENS && !rest.empty(); ++token) {
        const std::size_t space = rest.find_first_of(" \n");
        const std::string_view text = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        const auto move = chess::parse_san(pos, text);
        if (!move) continue;
        FUZZ_REQUIRE(pos.is_legal(*move));
        FUZZ_REQUIRE(chess::parse_san(pos, chess::to_san(pos, *move)) == *move);
        pos.make_move(*move);
    }
    fuzzing::check_san_of_every_move(pos);
    fuzzing::check_fen_round_trip(pos);
    return 0;
}
