#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tornval::uci {

// A new value of an option, as its type reads it: a spin's number, a
// check's 1 (true) or 0 (false), a string's text; nothing for a button.
struct OptionValue {
    std::int64_t number = 0;
    std::string text;
};

// One option the engine offers a GUI: what "uci" lists on its "option" line
// and what "setoption" checks and changes.
struct UciOption {
    enum class Type { CHECK, SPIN, BUTTON, STRING };

    std::string name;
    Type type = Type::BUTTON;
    // A spin's default and range; a check's default as 1 or 0.
    std::int64_t default_number = 0;
    std::int64_t min = 0;
    std::int64_t max = 0;
    // A string's default; empty is listed as "<empty>".
    std::string default_text;
    // What a change does, with the value read; called only for a good value.
    using OnChange = std::function<void(const OptionValue&)>;
    OnChange on_change;
};

// Options of each type, as a table of them reads best.
[[nodiscard]] UciOption spin_option(std::string name, std::int64_t default_number, std::int64_t min, std::int64_t max,
                                    UciOption::OnChange on_change);
[[nodiscard]] UciOption check_option(std::string name, bool default_on, UciOption::OnChange on_change);
[[nodiscard]] UciOption button_option(std::string name, UciOption::OnChange on_change);
[[nodiscard]] UciOption string_option(std::string name, std::string default_text, UciOption::OnChange on_change);

// The option's line for "uci": "option name N type T [default D] [min A max B]".
[[nodiscard]] std::string option_line(const UciOption& option);

// The option of that name, in any case, or null.
[[nodiscard]] const UciOption* find_option(const std::vector<UciOption>& options, std::string_view name);

// Reads a setoption's value for option; nothing and what the value must be
// in problem ("the value must be from 1 to 3") when it is not a good one.
// A button takes any value; a string takes the text as it stands.
[[nodiscard]] std::optional<OptionValue> read_option_value(const UciOption& option, std::string_view value,
                                                           std::string& problem);

}  // namespace tornval::uci
