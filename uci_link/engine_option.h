#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uci_link {

// One option a UCI engine offers on an "option" line.
struct EngineOption {
    std::string name;
    std::string type;  // check, spin, combo, button or string
    std::string default_value;
    std::int64_t min = 0;
    std::int64_t max = 0;
};

// Reads the words after "option": name NAME... type TYPE [default D] [min A]
// [max B] [var V]... Nothing when there is no name or type.
[[nodiscard]] std::optional<EngineOption> parse_option_line(const std::vector<std::string>& words);

}  // namespace uci_link
