#include "protocol/command.h"

#include "common/text.h"

namespace tornval::protocol {

namespace {

constexpr std::size_t MAX_ECHO_CHARS = 40;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

Command parse_command(std::string_view line) {
    line = trim(line);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end])) {
        ++end;
    }
    return Command{std::string(line.substr(0, end)), std::string(trim(line.substr(end)))};
}

bool looks_like_move(std::string_view word) {
    if (word.size() != 4 && word.size() != 5) {
        return false;
    }
    if (!is_file(word[0]) || !is_rank(word[1]) || !is_file(word[2]) || !is_rank(word[3])) {
        return false;
    }
    return word.size() == 4 || std::string_view("qrbn").find(word[4]) != std::string_view::npos;
}

std::optional<int> parse_number(std::string_view text, int min, int max) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::string echo_text(std::string_view text) {
    std::string echo;
    for (const char c : text.substr(0, MAX_ECHO_CHARS)) {
        const auto byte = static_cast<unsigned char>(c);
        echo.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
    }
    if (text.size() > MAX_ECHO_CHARS) {
        echo += "...";
    }
    return echo;
}

}  // namespace tornval::protocol
