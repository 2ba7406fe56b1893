#include "protocol/notation_text.h"

namespace tornval::protocol {

std::string numbered_moves(const std::vector<std::string>& moves, int first_number, bool second_side_first) {
    std::string text;
    int number = first_number;
    bool second_side = second_side_first;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        if (!second_side || index == 0) {
            if (!text.empty()) text += ' ';
            text += std::to_string(number);
            text += second_side ? "..." : ".";
        }
        text += ' ';
        text += moves[index];
        if (second_side) ++number;
        second_side = !second_side;
    }
    return text;
}

std::string notation_line(const Notation& notation) {
    std::string line = "# notation " + std::to_string(notation.current);
    if (!notation.moves.empty()) {
        line += ' ';
        line += numbered_moves(notation.moves, notation.first_number, notation.second_side_first);
    }
    return line;
}

}  // namespace tornval::protocol
