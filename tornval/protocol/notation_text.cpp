#include "protocol/notation_text.h"

namespace tornval::protocol {

std::string notation_line(const Notation& notation) {
    std::string line = "# notation " + std::to_string(notation.current);
    int number = notation.first_number;
    bool second_side = notation.second_side_first;
    for (std::size_t index = 0; index < notation.moves.size(); ++index) {
        if (!second_side || index == 0) {
            line += ' ';
            line += std::to_string(number);
            line += second_side ? "..." : ".";
        }
        line += ' ';
        line += notation.moves[index];
        if (second_side) {
            ++number;
        }
        second_side = !second_side;
    }
    return line;
}

}  // namespace tornval::protocol
