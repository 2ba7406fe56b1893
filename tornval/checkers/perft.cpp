#include "checkers/perft.h"

#include "checkers/movegen.h"

namespace tornval::checkers {

std::uint64_t perft(const Board& board, int depth) {
    if (depth <= 0) {
        return 1;
    }
    MoveList moves;
    generate_moves(board, moves);
    if (depth == 1) {
        return moves.size();
    }
    std::uint64_t nodes = 0;
    for (const Move& move : moves) {
        Board child = board;
        make_move(child, move);
        nodes += perft(child, depth - 1);
    }
    return nodes;
}

}  // namespace tornval::checkers
