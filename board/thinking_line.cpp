#include "board/thinking_line.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "board/board_text.h"

#include "common/text.h"

namespace analysis {

namespace {

// True when the piece on the move's from-square is Black's (or the second
// checkers side's); false when it is White's or unknown.
bool second_side_moves(std::string_view move, std::string_view position_text) {
    if (move.size() < 2 || position_text.empty()) return false;
    const int column = move[0] - 'a';
    const int row = '8' - move[1];
    if (column < 0 || column > 7 || row < 0 || row > 7) return false;
    board::Cells cells{};
    cells.fill(' ');
    board::expand_position(position_text, cells);
    const auto piece = static_cast<unsigned char>(cells[static_cast<std::size_t>(row * 8 + column)]);
    return std::islower(piece) != 0;
}

}  // namespace

std::string pawns_text(int centipawns) {
    const int size = std::abs(centipawns);
    std::string text;
    if (centipawns != 0) text += centipawns > 0 ? '+' : '-';
    text += std::to_string(size / 100);
    text += '.';
    if (size % 100 < 10) text += '0';
    text += std::to_string(size % 100);
    return text;
}

Thinking thinking_of(const engine_reply::SearchInfo& info, std::string_view position_text) {
    Thinking thinking;
    thinking.depth = info.depth;
    thinking.nodes = info.nodes;
    thinking.nodes_per_second = info.nodes_per_second.value_or(0);
    if (!info.nodes_per_second && info.milliseconds && *info.milliseconds > 0)
        thinking.nodes_per_second = info.nodes * 1000 / *info.milliseconds;

    thinking.pv = info.written_line.empty() ? info.pv : info.written_line;
    const std::vector<std::string_view> pv_moves = text::split_words(info.pv);
    const std::string_view first_move = pv_moves.empty() ? std::string_view() : pv_moves[0];
    const int sign = second_side_moves(first_move, position_text) ? -1 : 1;
    if (info.mate) {
        const int moves = sign * *info.mate;
        thinking.score = '#';
        thinking.score += std::to_string(moves);
        thinking.white_centipawns = moves >= 0 ? MATE_CENTIPAWNS : -MATE_CENTIPAWNS;
    } else {
        thinking.white_centipawns = sign * info.centipawns.value_or(0);
        thinking.score = pawns_text(thinking.white_centipawns);
    }
    return thinking;
}

}  // namespace analysis
