#include "checkers/square.h"

#include <algorithm>
#include <string>

namespace tornval::checkers {

std::string square_name(int square) {
    std::string name;
    name += static_cast<char>('a' + square_column(square));
    name += static_cast<char>('1' + square_row(square));
    return name;
}

std::optional<int> parse_square_name(std::string_view text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') {
        return std::nullopt;
    }
    const int square = square_at(text[1] - '1', text[0] - 'a');
    if (square == NO_SQUARE) {
        return std::nullopt;
    }
    return square;
}

std::optional<int> parse_square_number(std::string_view text) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int number = std::stoi(std::string(text));
    if (number < 1 || number > SQUARE_COUNT) {
        return std::nullopt;
    }
    return number - 1;
}

}  // namespace tornval::checkers
