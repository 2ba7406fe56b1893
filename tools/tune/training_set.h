#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checkers/evaluation_terms.h"

namespace tune {

using Terms = std::array<std::int16_t, tornval::checkers::TERM_COUNT>;

// Positions with their evaluation terms and the result of the game they
// came from, as the tuner learns from them.
struct TrainingSet {
    std::vector<Terms> terms;
    std::vector<std::uint8_t> phases;
    std::vector<float> results;  // the first side's score: 1, 0.5 or 0

    [[nodiscard]] std::size_t size() const { return results.size(); }
    // Adds a position.
    void add(const tornval::checkers::Board& board, float result);
};

// What reading position files kept and left out.
struct ReadCounts {
    std::size_t lines = 0;
    std::size_t kept = 0;
    std::size_t not_quiet = 0;    // the side to move had a capture: the evaluation never sees these
    std::size_t in_database = 0;  // few enough pieces for the endgame database
    std::size_t unreadable = 0;
};

// Reads a file the match runner wrote with --positions ("RESULT POSITION"
// lines) into set; false with a reason when the file cannot be read.
bool read_positions(const std::string& path, TrainingSet& set, ReadCounts& counts, std::string& error);

}  // namespace tune
