#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "chess/movegen.h"
#include "chess/position.h"

// The text selfplay_positions --scores writes, for games of random legal
// moves: a "# game" line and then "RESULT SCORE FEN" for each position,
// with a result for each game and a score for each position drawn from
// seed. The moves are chosen by the engine's own numbers, not a
// distribution, so the text is the same with every library.
inline std::string scored_games_text(int games, int plies, std::uint64_t seed) {
    namespace chess = tornval::chess;
    std::mt19937_64 random(seed);
    std::ostringstream text;
    const char* const results[] = {"0", "0.5", "1"};
    for (int game = 1; game <= games; ++game) {
        text << "# game " << seed << "-" << game << "\n";
        const char* const result = results[random() % 3];
        std::string error;
        chess::Position pos = chess::Position::from_fen(chess::START_FEN, error).value();
        for (int ply = 0; ply < plies; ++ply) {
            chess::MoveList legal;
            chess::generate_legal(pos, legal);
            if (legal.empty()) break;
            pos.make_move(legal[int(random() % std::uint64_t(legal.size()))]);
            const int score = int(random() % 1601) - 800;
            text << result << " " << score << " " << pos.fen() << "\n";
        }
    }
    return text.str();
}
