#include "protocol/player_sides.h"

namespace tornval::protocol {

void PlayerSides::begin(bool loaded) {
    engine_ = {};
    user_ = {};
    engine_last_ = NO_SIDE;
    loaded_ = loaded;
}

void PlayerSides::engine_played(int side) {
    if (side != 0 && side != 1) return;
    engine_[static_cast<std::size_t>(side)] = true;
    engine_last_ = side;
}

void PlayerSides::user_played(int side) {
    if (side == 0 || side == 1) user_[static_cast<std::size_t>(side)] = true;
}

Players PlayerSides::names(const Players& named, int engine_side, const std::string& engine,
                           const std::string& user) const {
    const bool engine_played_any = engine_[0] || engine_[1];
    std::array<bool, 2> engines = engine_;
    if (engine_[0] && engine_[1] && (user_[0] || user_[1])) {
        // The user took a side too: the engine's is the one it kept.
        const int kept = engine_side != NO_SIDE ? engine_side : engine_last_;
        engines = {kept == 0, kept == 1};
    } else if (!engine_played_any) {
        engines = {engine_side == 0, engine_side == 1};
    }
    const bool keep_named = loaded_ && !engine_played_any;
    const auto name = [&](std::size_t side, const std::string& own) {
        if (keep_named && !own.empty()) return own;
        return engines[side] ? engine : user;
    };
    return {name(0, named.first), name(1, named.second)};
}

}  // namespace tornval::protocol
