#include "search_info/depth_line.h"

#include <algorithm>

#include "search_info/info_fields.h"

namespace search_info {

std::optional<DepthLine> parse_depth_line(std::string_view line) {
    const std::vector<std::string_view> words = split_words(line);
    std::size_t at = 0;
    if (at < words.size() && words[at] == "#") ++at;
    if (at == 0) return std::nullopt;
    if (at < words.size() && words[at] == "info") ++at;
    if (at >= words.size() || words[at] != "depth") return std::nullopt;

    // The written line, when there is one, runs from "line" up to "pv", and the moves after "pv" end the line.
    const auto begin = words.begin() + std::ptrdiff_t(at);
    const auto written = std::find(begin, words.end(), "line");
    DepthLine depth_line;
    read_fields(line, words, at, std::size_t(written - words.begin()), depth_line.info);
    const auto pv = std::find(written, words.end(), "pv");
    // A written line counts only with the moves it stands for.
    if (written == words.end() || pv == words.end()) return depth_line;
    const std::size_t from = std::size_t(written->data() - line.data()) + written->size();
    const std::string_view text = line.substr(from, std::size_t(pv->data() - line.data()) - from);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string_view::npos)
        depth_line.written_line = std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
    for (auto move = pv + 1; move < words.end(); ++move) depth_line.info.pv.emplace_back(*move);
    return depth_line;
}

}  // namespace search_info
