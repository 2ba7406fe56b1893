/*
 * Splits labelled positions between fitting and checking by whole games or blocks, choosing the
 * side before each line is parsed.
 */
#include "held_back_games.h"

#include <optional>
#include <string>

namespace chess_tuning {

bool is_held_back(std::size_t games, std::size_t positions_kept) {
    // Without game lines the first 9000 kept positions are fitted and the next 1000 held back;
    // with them, the ninth game is the first held back.
    const std::size_t group = games > 0 ? games : positions_kept / HELD_BACK_BLOCK;
    return group % 10 == 9;
}

void HeldBackGamesReader::read(std::istream& lines, Dataset& training, Dataset& held_back) {
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(GAME_LINE)) {
            ++games_;
            continue;
        }
        const std::optional<LabelledPosition> labelled = parse_labelled_line(line);
        Dataset& target = is_held_back(games_, kept_) ? held_back : training;
        if (labelled && is_quiet(labelled->position) && target.add(labelled->position, labelled->result)) {
            ++kept_;
        } else {
            ++skipped_;
        }
    }
}

}  // namespace chess_tuning
