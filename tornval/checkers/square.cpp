#include "checkers/square.h"

namespace tornval::checkers {

std::string square_name(int square)
{
    std::string name;
    name += static_cast<char>('a' + square_column(square));
    name += static_cast<char>('1' + square_row(square));
    return name;
}

std::optional<int> parse_square_name(std::string_view text)
{
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') {
        return std::nullopt;
    }
    const int square = square_at(text[1] - '1', text[0] - 'a');
    if (square == NO_SQUARE) {
        return std::nullopt;
    }
    return square;
}

}  // namespace tornval::checkers
