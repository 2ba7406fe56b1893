#include "board/game_file_name.h"

std::string game_file_path(std::string chosen) {
    if (chosen.find(".mvg") != std::string::npos || chosen.ends_with(".pgn") || chosen.ends_with(".pdn")) return chosen;
    return chosen + ".mvg";
}
