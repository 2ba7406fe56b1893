#pragma once

#include <string>

// The path Save game as sends to the engine for the name the user chose:
// ".mvg" is added unless the four characters ".mvg" occur anywhere in it
// (a case-sensitive search of the whole path) or the name ends in ".pgn" or
// ".pdn", the other two kinds of game file the dialogs offer.
[[nodiscard]] std::string game_file_path(std::string chosen);
