/*
 * Turns text lines of labelled positions into three parallel arrays for the tuner. read_positions
 * parses and filters each line and hands the rest to TrainingSet::add, which stores term counts
 * instead of the board, so that trying new weights needs no board. Index i names the same position
 * in all three arrays, because add pushes to each of them once.
 */
#include "training_set.h"

#include <fstream>

#include "checkers/endgame_database.h"
#include "checkers/movegen.h"
#include "checkers/position_text.h"

namespace tune {

using namespace tornval::checkers;

void TrainingSet::add(const Board& board, float result) {
    Terms counted{};
    for_each_term(board,
                  [&](Term term, int value) { counted[term] = static_cast<std::int16_t>(counted[term] + value); });
    terms.push_back(counted);
    phases.push_back(static_cast<std::uint8_t>(phase_of(board)));
    results.push_back(result);
}

bool read_positions(const std::string& path, TrainingSet& set, ReadCounts& counts, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        ++counts.lines;
        const std::size_t space = line.find(' ');
        const std::string label = line.substr(0, space);
        std::string reason;
        // Without a space, npos + 1 would wrap to 0 and the whole line would be parsed as a
        // position.
        const std::optional<Board> board =
            space == std::string::npos ? std::nullopt : parse_position(line.substr(space + 1), reason);
        if (!board || (label != "1" && label != "0.5" && label != "0")) {
            ++counts.unreadable;
            continue;
        }
        if (count_squares(board->occupied()) <= ENDGAME_MAX_PIECES) {
            ++counts.in_database;
            continue;
        }
        if (has_capture(*board)) {
            ++counts.not_quiet;
            continue;
        }
        set.add(*board, label == "1" ? 1.0F : label == "0" ? 0.0F : 0.5F);
        ++counts.kept;
    }
    return true;
}

}  // namespace tune
