#include "chess/perft.h"

#include "chess/movegen.h"

namespace tornval::chess {

std::uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return std::uint64_t(count_legal(pos));
    MoveList list;
    generate_legal(pos, list);
    std::uint64_t nodes = 0;
    for (const Move m : list) {
        pos.make_move(m);
        nodes += perft(pos, depth - 1);
        pos.unmake_move(m);
    }
    return nodes;
}

std::vector<std::pair<Move, std::uint64_t>> perft_divide(Position& pos, int depth) {
    std::vector<std::pair<Move, std::uint64_t>> result;
    if (depth <= 0) return result;
    MoveList list;
    generate_legal(pos, list);
    for (const Move m : list) {
        pos.make_move(m);
        result.emplace_back(m, perft(pos, depth - 1));
        pos.unmake_move(m);
    }
    return result;
}

}  // namespace tornval::chess
