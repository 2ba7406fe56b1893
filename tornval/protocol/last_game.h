#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tornval::protocol {

// The name Marlivant gives the game it resumes: it sends "save lastgame.mvg"
// at every close and "load lastgame.mvg" at every start, whichever game it
// plays. tornval keeps one such game per variant, so that chess and
// checkers each come back to their own.
inline constexpr std::string_view LAST_GAME_FILE = "lastgame.mvg";

// Whether a save or load path is that name itself; a path with a folder,
// even one ending in lastgame.mvg, is a file the user chose.
[[nodiscard]] bool names_last_game(std::string_view path);

// The file holding the last game of a variant: lastgame.mvg for chess, where
// every earlier version kept its last game, and lastgame-checkers.mvg for checkers.
[[nodiscard]] std::string last_game_file(std::string_view variant);

// The first of a saved game's places (see saved_game_places) that holds a
// file; nothing when none does.
[[nodiscard]] std::optional<std::string> find_saved_game(const std::string& path);

// The variant whose game the file holds ("chess" or "checkers"); empty when
// neither reads it.
[[nodiscard]] std::string saved_game_variant(const std::string& file);

// Earlier versions kept the last game of either variant in lastgame.mvg. A
// checkers game found there (shared_file) moves to checkers' own file beside
// it, unless checkers has one already somewhere. Returns the line that says
// what was done, and sets moved_to to where the game now is (shared_file when
// it stayed).
[[nodiscard]] std::string move_shared_checkers_game(const std::string& shared_file, std::string& moved_to);

}  // namespace tornval::protocol
