#include "protocol/last_game.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "common/saved_game_places.h"
#include "game.h"
#include "protocol/game_factory.h"

namespace tornval::protocol {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view CHECKERS_LAST_GAME_FILE = "lastgame-checkers.mvg";

// Whether a game of the variant reads the file.
bool holds_game_of(const std::string& file, std::string_view variant) {
    const std::unique_ptr<Game> game = make_game(variant);
    std::string error;
    return game && game->load(file, error);
}

}  // namespace

bool names_last_game(std::string_view path) { return path == LAST_GAME_FILE; }

std::string last_game_file(std::string_view variant) {
    return std::string(variant == CHECKERS ? CHECKERS_LAST_GAME_FILE : LAST_GAME_FILE);
}

std::optional<std::string> find_saved_game(const std::string& path) {
    const std::vector<std::string> places = saved_game_places(path);
    const auto found = std::find_if(places.begin(), places.end(), [](const std::string& place) {
        std::error_code code;
        return fs::exists(place, code);
    });
    if (found == places.end()) return std::nullopt;
    return *found;
}

std::string saved_game_variant(const std::string& file) {
    // Checkers first: its reader wants a draughts game, while the chess
    // reader takes any file of tags without moves.
    for (const std::string_view variant : {CHECKERS, CHESS}) {
        if (holds_game_of(file, variant)) return std::string(variant);
    }
    return {};
}

std::string move_shared_checkers_game(const std::string& shared_file, std::string& moved_to) {
    moved_to = shared_file;
    if (find_saved_game(std::string(CHECKERS_LAST_GAME_FILE))) {
        return "# " + shared_file + " holds an older checkers game; checkers has its own last game";
    }
    const fs::path target = fs::path(shared_file).parent_path() / CHECKERS_LAST_GAME_FILE;
    std::error_code code;
    fs::rename(shared_file, target, code);
    if (code) {
        return "# " + shared_file + " holds the last checkers game and cannot move to " + target.string() + ": " +
               code.message();
    }
    moved_to = target.string();
    return "# " + shared_file + " held the last checkers game: moved to " + moved_to;
}

}  // namespace tornval::protocol
