#include "engine/protocol.h"

#include <climits>

#include "common/paths.h"
#include "common/text.h"

namespace protocol {

namespace {

constexpr std::string_view POSITION_PREFIX = "position";
constexpr std::string_view MOVES_PREFIX = "moves";

// A space or a double quote ends a position field and is skipped before it.
constexpr bool is_field_separator(char c) { return c == ' ' || c == '"'; }

}  // namespace

std::string load_command(std::string_view path) { return "load " + std::string(path); }

std::string save_command(std::string_view path) { return "save " + std::string(path); }

std::string style_command(int knowledge) { return "style knowledge" + std::to_string(knowledge); }

std::string time_command(int seconds) { return "st " + std::to_string(seconds); }

std::string setboard_command(std::string_view text) { return "setboard " + std::string(text); }

bool is_command_word(std::string_view word) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const std::string_view command : COMMAND_WORDS) {
        if (command.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) same = lower(word[i]) == command[i];
        if (same) return true;
    }
    return false;
}

std::optional<bool> bridged_engine_plays(std::string_view line) {
    constexpr std::string_view STARTED = "# uci engine: ";
    constexpr std::string_view ERROR = "error (uci engine): ";
    if (line.starts_with(STARTED))
        return line.find(" (", STARTED.size()) != std::string_view::npos ? std::optional(true) : std::nullopt;
    if (!line.starts_with(ERROR)) return std::nullopt;
    for (const std::string_view down : {"cannot start ", "no UCI engine ", " times in a row"})
        if (line.find(down) != std::string_view::npos) return false;
    return std::nullopt;
}

bool is_position_line(std::string_view line) {
    return line.size() > POSITION_PREFIX.size() && line.starts_with(POSITION_PREFIX);
}

std::string position_field(std::string_view line) {
    if (!is_position_line(line)) return {};
    std::size_t begin = POSITION_PREFIX.size();
    while (begin < line.size() && is_field_separator(line[begin])) ++begin;
    std::size_t end = begin;
    while (end < line.size() && !is_field_separator(line[end])) ++end;
    return std::string(line.substr(begin, end - begin));
}

int square_count(std::string_view field) {
    // Saturates instead of overflowing: callers only ask whether it reaches 64.
    long long count = 0;
    for (char c : field) {
        if (c == '/') continue;
        count += (c >= '1' && c <= '9') ? c - '0' : 1;
        if (count >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(count);
}

bool is_status_line(std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == '>') return false;
    return line.find("error") == std::string_view::npos && line.find('/') == std::string_view::npos &&
           line.find("moves") == std::string_view::npos;
}

bool is_moves_reply(std::string_view line) { return text::trim_chars(line, TRIM_MOVES_COPY).starts_with(MOVES_PREFIX); }

std::string moves_list(std::string_view line) {
    const std::string_view trimmed = text::trim_chars(line, TRIM_MOVES_COPY);
    if (!trimmed.starts_with(MOVES_PREFIX)) return {};
    return std::string(text::trim_chars(trimmed.substr(MOVES_PREFIX.size()), TRIM_MOVES_COPY));
}

std::string engine_name(std::string_view prog_name) {
    std::string name = paths::name_of(prog_name);
    if (const std::size_t exe = name.find(".exe"); exe != std::string::npos) name.erase(exe, 4);
    return name;
}

}  // namespace protocol
