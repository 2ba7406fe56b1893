#include "search_info/uci_info_line.h"

#include "search_info/info_fields.h"

namespace search_info {

std::optional<SearchInfo> parse_uci_info(std::string_view line) {
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty() || words[0] != "info") return std::nullopt;
    SearchInfo info;
    read_fields(line, words, 1, words.size(), info);
    return info;
}

}  // namespace search_info
