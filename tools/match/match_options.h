#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adjudicator.h"
#include "engine.h"
#include "match_statistics.h"
#include "time_control.h"

namespace match {

// Everything a match is played with, as read from the command line.
struct MatchOptions {
    std::string variant = "chess";
    std::array<EngineSetup, 2> engines;
    std::string openings_path;
    int games = 0;  // 0: every opening once with each colour
    TimeControl control;
    int concurrency = 1;
    std::optional<Sprt> sprt;
    AdjudicationRules rules;
    std::int64_t time_margin_ms = 200;
    std::string save_directory;
    std::string positions_path;
    std::optional<unsigned> seed;
    bool quiet = false;
};

// Reads the arguments after the program name; nothing and a reason when
// they do not make a match.
[[nodiscard]] std::optional<MatchOptions> parse_match_options(const std::vector<std::string>& arguments,
                                                              std::string& error);

// The help text.
[[nodiscard]] std::string usage_text();

}  // namespace match
