#pragma once

#include <cstddef>
#include <istream>

#include "chess_tuning.h"

// Which labelled positions the chess tuner fits and which it holds back to
// see whether the fit carries over to positions it has not seen.
namespace chess_tuning {

// Without game lines, positions are held back in blocks, so that the
// positions of one game (written one after another) mostly stay on one side.
inline constexpr std::size_t HELD_BACK_BLOCK = 1000;

// Whether the next position is held back: in every tenth game, games being
// the game lines read so far; before any game line, in every tenth block of
// HELD_BACK_BLOCK positions, positions_kept being those kept so far.
[[nodiscard]] bool is_held_back(std::size_t games, std::size_t positions_kept);

// Reads files of labelled positions one after another into the positions
// to fit and those held back, counting games and positions across files.
// A line that is no labelled position, a position that is not quiet (see
// is_quiet) and one the data set refuses are skipped.
class HeldBackGamesReader {
public:
    void read(std::istream& lines, Dataset& training, Dataset& held_back);
    [[nodiscard]] std::size_t skipped() const { return skipped_; }

private:
    std::size_t games_ = 0;
    std::size_t kept_ = 0;
    std::size_t skipped_ = 0;
};

}  // namespace chess_tuning
