// Any text as a PDN file: a game read from it writes out as PDN that reads
// back as the same game, writing that again changes nothing, and the
// position the game reaches writes as a FEN and a position text that read
// back equal.
#include <cstdint>
#include <string>
#include <string_view>

#include "checkers/movegen.h"
#include "checkers/pdn.h"
#include "checkers_checks.h"
#include "fuzz_require.h"

namespace {

bool same_moves(const std::vector<tornval::checkers::Move>& a, const std::vector<tornval::checkers::Move>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].from != b[i].from || a[i].hop_count != b[i].hop_count || a[i].captured != b[i].captured) return false;
        for (int hop = 0; hop < a[i].hop_count; ++hop)
            if (a[i].landings[std::size_t(hop)] != b[i].landings[std::size_t(hop)]) return false;
    }
    return true;
}

// Tag values are written on one line: line breaks in one (a carriage
// return, or a line feed escaped with a backslash) are dropped.
std::string as_written(std::string value) {
    std::erase(value, '\r');
    std::erase(value, '\n');
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tornval;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto game = checkers::read_pdn(text, error);
    if (!game) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }

    const std::string written = checkers::write_pdn(*game);
    const auto again = checkers::read_pdn(written, error);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->start == game->start && again->set_up == game->set_up);
    FUZZ_REQUIRE(same_moves(again->moves, game->moves));
    FUZZ_REQUIRE(again->result == as_written(game->result));
    FUZZ_REQUIRE(checkers::write_pdn(*again) == written);

    checkers::Board reached = game->start;
    for (const checkers::Move& move : game->moves) checkers::make_move(reached, move);
    fuzzing::check_checkers_texts(reached);
    return 0;
}
