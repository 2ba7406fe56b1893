#include "protocol/move_text.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "protocol/game_factory.h"

namespace tornval::protocol {

namespace {

constexpr std::array RESULTS = {"1-0", "0-1", "1/2-1/2", "*"};
// Draughts counts a win as 2 points and a draw as 1 each.
constexpr std::array DRAUGHTS_RESULTS = {"2-0", "0-2", "1-1", "0-0"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<std::string> MoveTextReader::words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (closing_ != 0) {
            if (c == closing_) closing_ = 0;
            continue;
        }
        if (c == ';') break;
        const bool inside_variation = variation_depth_ > 0;
        if (c == '{') {
            closing_ = '}';
        } else if (c == '[' && !inside_variation) {
            closing_ = ']';
        } else if (c == '(') {
            ++variation_depth_;
        } else if (c == ')') {
            if (inside_variation) --variation_depth_;
        } else if (std::isspace(static_cast<unsigned char>(c)) == 0 && c != '}' && c != ']') {
            if (!inside_variation) word += c;
            continue;
        }
        end_word(word, words);
    }
    end_word(word, words);
    return words;
}

void MoveTextReader::end_word(std::string& word, std::vector<std::string>& words) const {
    std::string_view text = word;
    std::size_t digits = 0;
    while (digits < text.size() && is_digit(text[digits])) ++digits;
    if (digits > 0 && digits < text.size() && text[digits] == '.') {
        const std::size_t move = text.find_first_not_of('.', digits);
        text = move == std::string_view::npos ? std::string_view() : text.substr(move);
    }
    while (!text.empty() && (text.back() == '!' || text.back() == '?')) text.remove_suffix(1);
    if (!text.empty() && text.front() != '$') words.emplace_back(text);
    word.clear();
}

void MoveTextReader::close() {
    closing_ = 0;
    variation_depth_ = 0;
}

bool is_game_result(std::string_view word, std::string_view variant) {
    const auto among = [word](const auto& results) {
        return std::find(results.begin(), results.end(), word) != results.end();
    };
    return among(RESULTS) || (variant == CHECKERS && among(DRAUGHTS_RESULTS));
}

}  // namespace tornval::protocol
