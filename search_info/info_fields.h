#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "search_info/search_info.h"

// The fields that UCI's info lines and tornval's "# depth" lines share, read
// once for both.
namespace search_info {

// The words of a line, split at blanks, tabs and carriage returns, as views into it.
[[nodiscard]] std::vector<std::string_view> split_words(std::string_view line);

// A whole decimal number with an optional minus sign that fits Number; nothing for any other text.
template <typename Number>
[[nodiscard]] std::optional<Number> read_number(std::string_view word);

// Reads the fields of a report from words[first] up to words[last]:
// "depth", "seldepth", "multipv", "score cp|mate|win N [lowerbound|
// upperbound]" ("win" is checkers' word for a mate), "wdl W D L", "nodes",
// "nps", "hashfull", "time", "currmove", "currmovenumber", "string" (the
// rest of line, as it stands) and "pv" (the moves up to last). A field
// whose value cannot be read is left out; words it does not know, and the
// values of "tbhits", "cpuload" and "sbhits", are passed over;
// "refutation" and "currline" end the fields. words are views into line.
void read_fields(std::string_view line, const std::vector<std::string_view>& words, std::size_t first, std::size_t last,
                 SearchInfo& info);

}  // namespace search_info
