#include "uci/uci_option.h"

#include <algorithm>
#include <utility>

#include "uci/uci_command.h"

namespace tornval::uci {

namespace {

constexpr std::string_view EMPTY_TEXT = "<empty>";

}  // namespace

UciOption spin_option(std::string name, std::int64_t default_number, std::int64_t min, std::int64_t max,
                      UciOption::OnChange on_change) {
    return {std::move(name), UciOption::Type::SPIN, default_number, min, max, {}, std::move(on_change)};
}

UciOption check_option(std::string name, bool default_on, UciOption::OnChange on_change) {
    return {std::move(name), UciOption::Type::CHECK, default_on ? 1 : 0, 0, 0, {}, std::move(on_change)};
}

UciOption button_option(std::string name, UciOption::OnChange on_change) {
    return {std::move(name), UciOption::Type::BUTTON, 0, 0, 0, {}, std::move(on_change)};
}

UciOption string_option(std::string name, std::string default_text, UciOption::OnChange on_change) {
    return {std::move(name), UciOption::Type::STRING, 0, 0, 0, std::move(default_text), std::move(on_change)};
}

std::string option_line(const UciOption& option) {
    std::string line = "option name " + option.name + " type ";
    switch (option.type) {
    case UciOption::Type::CHECK:
        line += option.default_number != 0 ? "check default true" : "check default false";
        break;
    case UciOption::Type::SPIN:
        line += "spin default " + std::to_string(option.default_number) + " min " + std::to_string(option.min) +
                " max " + std::to_string(option.max);
        break;
    case UciOption::Type::BUTTON: line += "button"; break;
    case UciOption::Type::STRING:
        line += "string default " + (option.default_text.empty() ? std::string(EMPTY_TEXT) : option.default_text);
        break;
    }
    return line;
}

const UciOption* find_option(const std::vector<UciOption>& options, std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const UciOption& option) { return same_name(option.name, name); });
    return found == options.end() ? nullptr : &*found;
}

std::optional<OptionValue> read_option_value(const UciOption& option, std::string_view value, std::string& problem) {
    switch (option.type) {
    case UciOption::Type::CHECK:
        if (const std::optional<bool> on = parse_check(value)) return OptionValue{*on ? 1 : 0, {}};
        problem = "the value must be true or false";
        return std::nullopt;
    case UciOption::Type::SPIN:
        if (const std::optional<std::int64_t> number = parse_integer(value, option.min, option.max)) {
            return OptionValue{*number, {}};
        }
        problem = "the value must be from " + std::to_string(option.min) + " to " + std::to_string(option.max);
        return std::nullopt;
    case UciOption::Type::BUTTON: return OptionValue{};
    case UciOption::Type::STRING:
        // A GUI sends the listed default of an empty string back as it stands.
        return OptionValue{0, value == EMPTY_TEXT ? std::string() : std::string(value)};
    }
    return std::nullopt;
}

}  // namespace tornval::uci
