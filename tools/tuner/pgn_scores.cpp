/*
 * Cuts PGN text into single games and turns a game already read into lines of result, score and
 * FEN. split_pgn_games looks only at how lines begin and returns views into the caller's text,
 * which must outlive them. write_scored_positions replays the moves from the start position and
 * asks score_of_comment about the comment that goes with each.
 */
#include "pgn_scores.h"

#include <charconv>
#include <cstdlib>

#include "chess/position.h"

namespace network_training {

namespace chess = tornval::chess;

namespace {

// From this score the search says its side is winning: no label for an evaluation.
constexpr int DECISIVE_SCORE = 1000;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<int> score_of_comment(std::string_view comment) {
    while (!comment.empty() && is_space(comment.front())) comment.remove_prefix(1);
    const std::size_t slash = comment.find('/');
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    std::string_view number = comment.substr(0, slash);
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        // The sign is kept apart because a whole part of -0 would lose it: "-0.35/12" gives 0 and
        // 35, and then -35.
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    const std::size_t point = number.find('.');
    // Two characters must follow the point, or "1.5" would be read as 1 pawn and 5 hundredths.
    if (point == std::string_view::npos || point == 0 || number.size() - point != 3) return std::nullopt;
    int pawns = 0;
    int hundredths = 0;
    const auto whole = std::from_chars(number.data(), number.data() + point, pawns);
    const auto part = std::from_chars(number.data() + point + 1, number.data() + number.size(), hundredths);
    if (whole.ec != std::errc{} || whole.ptr != number.data() + point || part.ec != std::errc{} ||
        part.ptr != number.data() + number.size() || pawns > 1000) {
        return std::nullopt;
    }
    const int centipawns = pawns * 100 + hundredths;
    return negative ? -centipawns : centipawns;
}

std::vector<std::string_view> split_pgn_games(std::string_view text) {
    std::vector<std::string_view> games;
    std::size_t begin = std::string_view::npos;
    bool in_moves = false;
    for (std::size_t line = 0; line < text.size();) {
        std::size_t end = text.find('\n', line);
        if (end == std::string_view::npos) end = text.size();
        std::size_t first = line;
        while (first < end && is_space(text[first])) ++first;
        if (first < end) {
            const bool tag = text[first] == '[';
            // A tag opens a new game only after moves, so the tag lines of one game stay together.
            // With the lines [A], [B], 1. e4 and [C], the first game is cut at [C] and holds the
            // three before it.
            if (tag && (begin == std::string_view::npos || in_moves)) {
                if (begin != std::string_view::npos) games.push_back(text.substr(begin, line - begin));
                begin = line;
                in_moves = false;
            } else if (!tag) {
                // Moves without any tags before them count as a game too.
                if (begin == std::string_view::npos) begin = line;
                in_moves = true;
            }
        }
        line = end + 1;
    }
    if (begin != std::string_view::npos && begin < text.size()) games.push_back(text.substr(begin));
    return games;
}

std::size_t write_scored_positions(const chess::PgnGame& game, const std::string& name, std::ostream& out) {
    const std::string_view result = game.result == "1-0" ? "1" : game.result == "0-1" ? "0" : "0.5";
    // Leaving before the game line is written keeps such a game out of the count that
    // PackedWriter::add_text takes from those lines.
    if (game.result == "*") return 0;
    out << "# game " << name << "\n";
    chess::Position pos = game.start;
    std::size_t written = 0;
    for (std::size_t ply = 0; ply < game.moves.size(); ++ply) {
        const chess::Move move = game.moves[ply];
        const std::optional<int> score =
            ply < game.comments.size() ? score_of_comment(game.comments[ply]) : std::nullopt;
        if (score && std::abs(*score) < DECISIVE_SCORE && !pos.in_check() && !move.is_capture() &&
            !move.is_promotion()) {
            // The comment's score is for the side about to move in pos, so +35 for Black becomes
            // -35.
            const int white_score = pos.side_to_move() == chess::WHITE ? *score : -*score;
            out << result << " " << white_score << " " << pos.fen() << "\n";
            ++written;
        }
        // Moves that gave no line are played too, or the later positions would be wrong.
        pos.make_move(move);
    }
    return written;
}

}  // namespace network_training
