/*
 * Turns the text of a time control into a structure and back, and tells how long a move may take
 * under it. An equals sign in the text selects the key=value forms; anything else is read as a
 * clock. Times are held in whole milliseconds, so text and limits do not depend on floating-point
 * values once parsing is done.
 */
#include "time_control.h"

#include <charconv>
#include <cmath>

namespace match {

namespace {

// A decimal number of seconds such as "10" or "0.1", in milliseconds.
std::optional<std::int64_t> seconds_to_ms(std::string_view text) {
    // The character check keeps out signs, exponents, "inf" and "nan", which from_chars could
    // otherwise read. Twelve characters at most also keep the result, below 10^15 milliseconds,
    // well inside 64 bits.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != std::string_view::npos) {
        return std::nullopt;
    }
    double seconds = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be used up: for "1.2.3" the conversion stops at the second point and is
    // refused.
    if (code != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Rounds to the nearest millisecond, since a product just under a whole number would lose one
    // if it were cut off. Anything below half a millisecond becomes 0.
    return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

// Accepts only a complete number above 0. Trailing characters, a value too large for 64 bits, zero
// and negatives all give nothing.
std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

std::string seconds_text(std::int64_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: 5 ms gives 1005, then
        // "005". For 10100 ms the fraction is "100", trimmed below to "1", which makes "10.1".
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        // Ends before the string is empty, as the remainder is not 0 and so has a nonzero digit.
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += "." + fraction;
    }
    return text;
}

}  // namespace

std::optional<TimeControl> TimeControl::parse(std::string_view text, std::string& error) {
    TimeControl control;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
        const std::string_view key = text.substr(0, equals);
        // The number is checked before the key, so an unknown key with a bad number gets the
        // message about the number.
        const std::optional<std::int64_t> value = whole_number(text.substr(equals + 1));
        if (!value) {
            error = "a whole number above 0 must follow " + std::string(key) + "=";
            return std::nullopt;
        }
        if (key == "movetime") {
            control.kind = Kind::MOVETIME;
            control.move_ms = *value;
        } else if (key == "st") {
            control.kind = Kind::SECONDS;
            control.move_ms = *value * 1000;
        } else if (key == "nodes") {
            control.kind = Kind::NODES;
            control.nodes = *value;
        } else if (key == "depth") {
            control.kind = Kind::DEPTH;
            control.depth = static_cast<int>(*value);
        } else {
            error = "unknown time control " + std::string(key) + " (movetime, st, nodes or depth)";
            return std::nullopt;
        }
        return control;
    }
    const std::size_t plus = text.find('+');
    // Without a plus, substr runs to the end and the whole text is the base.
    const std::optional<std::int64_t> base = seconds_to_ms(text.substr(0, plus));
    // No plus means an increment of 0, but "10+" leaves an empty increment, which is refused.
    const std::optional<std::int64_t> increment =
        plus == std::string_view::npos ? std::optional<std::int64_t>(0) : seconds_to_ms(text.substr(plus + 1));
    // The increment may be 0 and the base may not, even when it became 0 by rounding.
    if (!base || !increment || *base <= 0) {
        error = "a clock is SECONDS or SECONDS+INCREMENT, such as 10+0.1";
        return std::nullopt;
    }
    control.kind = Kind::CLOCK;
    control.base_ms = *base;
    control.increment_ms = *increment;
    return control;
}

// A clock is written with its increment even when that is 0, and st is divided back into the whole
// seconds it was read from.
std::string TimeControl::text() const {
    switch (kind) {
    case Kind::CLOCK: return seconds_text(base_ms) + "+" + seconds_text(increment_ms);
    case Kind::MOVETIME: return "movetime=" + std::to_string(move_ms);
    case Kind::SECONDS: return "st=" + std::to_string(move_ms / 1000);
    case Kind::NODES: return "nodes=" + std::to_string(nodes);
    case Kind::DEPTH: return "depth=" + std::to_string(depth);
    }
    return {};
}

std::optional<std::int64_t> TimeControl::move_limit_ms(std::int64_t clock_ms) const {
    switch (kind) {
    // The limit is all the time left on the clock; the increment is not added.
    case Kind::CLOCK: return clock_ms;
    case Kind::MOVETIME:
    case Kind::SECONDS: return move_ms;
    case Kind::NODES:
    case Kind::DEPTH: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace match
