/*
 * Turns the words of an engine's option line into an EngineOption. A single pass takes a keyword,
 * joins the words up to the next keyword into its value and stores that in the matching field,
 * with min and max going through bound_of. A line that leaves the name or the type empty gives
 * nothing.
 */
#include "uci_link/engine_option.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "search_info/info_fields.h"

namespace uci_link {

namespace {

// Half the type's range, so that the difference of two accepted bounds cannot overflow.
constexpr std::int64_t LIMIT = std::numeric_limits<std::int64_t>::max() / 2;
constexpr std::array<std::string_view, 6> OPTION_KEYWORDS = {"name", "type", "default", "min", "max", "var"};

bool is_keyword(const std::string& word) {
    return std::find(OPTION_KEYWORDS.begin(), OPTION_KEYWORDS.end(), word) != OPTION_KEYWORDS.end();
}

// A bound of a spin option; 0 when it cannot be read or is beyond reason.
std::int64_t bound_of(const std::string& text) {
    // A leading plus is cut off first, so "+5" reaches read_number as "5".
    const std::optional<std::int64_t> value =
        search_info::read_number<std::int64_t>(text.starts_with('+') ? text.substr(1) : text);
    return value && *value >= -LIMIT && *value <= LIMIT ? *value : 0;
}

}  // namespace

std::optional<EngineOption> parse_option_line(const std::vector<std::string>& words) {
    EngineOption option;
    // Each keyword's value runs to the next keyword; a name may hold blanks.
    for (std::size_t i = 0; i < words.size();) {
        const std::string& keyword = words[i++];
        const auto ends_value = [&keyword](const std::string& word) {
            // Within a name only "type" ends the value, so in "name Clear max Hash type button"
            // the name stays "Clear max Hash".
            return keyword == "name" ? word == "type" : is_keyword(word);
        };
        std::string value;
        while (i < words.size() && !ends_value(words[i])) {
            if (!value.empty()) value += ' ';
            value += words[i++];
        }
        // When a keyword comes twice, the later value replaces the earlier one.
        if (keyword == "name") {
            option.name = value;
        } else if (keyword == "type") {
            option.type = value;
        } else if (keyword == "default") {
            option.default_value = value;
        } else if (keyword == "min") {
            option.min = bound_of(value);
        } else if (keyword == "max") {
            option.max = bound_of(value);
        }
    }
    if (option.name.empty() || option.type.empty()) return std::nullopt;
    return option;
}

}  // namespace uci_link
