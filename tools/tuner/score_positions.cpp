// Labels the positions of self-play games with a search's verdict beside
// the game's result, for the tuner:
//
//   score_positions --data FILE [--nodes N] [--result-weight W] [--k K] [--out FILE]
//
// A game's result says who won in the end, whatever happened on the way;
// a search's score says what the position itself holds. Each quiet line
// "RESULT FEN" becomes "LABEL FEN", LABEL being W times the result plus
// (1 - W) times the win expectancy 1 / (1 + 10^(-K s / 400)) of the
// search's score s for white, with four decimals. Lines "# game ..." are
// copied, so that the tuner holds back the same games, and start the search
// afresh; positions that are not quiet (see is_quiet) are left out, as the
// tuner would leave them. A search by nodes on one thread finds the same
// score every time, so the same command makes the same file.
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "chess_search_engine.h"
#include "chess_tuning.h"
#include "option_table.h"

namespace {

namespace chess = tornval::chess;

struct Settings {
    std::string data;
    std::uint64_t nodes = 5000;
    double result_weight = 0.5;
    // About what the tuner fits for the evaluation in use.
    double k = 1.0;
    std::string out;
};

constexpr std::string_view USAGE =
    "usage: score_positions --data FILE [--nodes N] [--result-weight W] [--k K] [--out FILE]";

tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "score_positions",
        std::string(USAGE) +
            "\n\nSearches every quiet position of a file of labelled positions\n"
            "(selfplay_positions) and labels it with a blend of its game's result and the\n"
            "search's score for white.\n",
        {
            {"--data", Takes::VALUE, "FILE", "the labelled positions to score", tool_cli::text(settings.data)},
            {"--nodes", Takes::VALUE, "N", "nodes a search (5000)",
             tool_cli::whole_number(settings.nodes, 1, LLONG_MAX)},
            {"--result-weight", Takes::VALUE, "W", "the share of the game's result in a label, 0 to 1 (0.5)",
             [&settings](const std::vector<std::string>& words) {
                 std::string error = tool_cli::decimal(settings.result_weight)(words);
                 if (error.empty() && !(settings.result_weight >= 0 && settings.result_weight <= 1)) {
                     error = "the result's weight lies between 0 and 1";
                 }
                 return error;
             }},
            {"--k", Takes::VALUE, "K", "the scale of scores to results (1.0)", tool_cli::decimal(settings.k)},
            {"--out", Takes::VALUE, "FILE", "write there, not to the standard output", tool_cli::text(settings.out)},
        }};
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (settings.data.empty()) {
        return tool_cli::command_line_error(table.program, std::string(USAGE));
    }
    std::ifstream in(settings.data);
    if (!in) {
        std::cerr << "score_positions: cannot read " << settings.data << "\n";
        return 1;
    }
    std::ofstream file;
    if (!settings.out.empty()) {
        file.open(settings.out, std::ios::trunc);
        if (!file) {
            std::cerr << "score_positions: cannot write " << settings.out << "\n";
            return 1;
        }
    }
    std::ostream& out = settings.out.empty() ? std::cout : file;
    match::ChessSearchEngine engine("tornval");
    std::size_t scored = 0;
    std::size_t left_out = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(chess_tuning::GAME_LINE, 0) == 0) {
            engine.clear();
            out << line << "\n";
            continue;
        }
        const std::optional<chess_tuning::LabelledPosition> labelled = chess_tuning::parse_labelled_line(line);
        if (!labelled || !chess_tuning::is_quiet(labelled->position)) {
            ++left_out;
            continue;
        }
        const chess::SearchResult result = engine.search(labelled->position, {}, settings.nodes);
        if (!result.score) {
            ++left_out;
            continue;
        }
        const int white_score = labelled->position.side_to_move() == chess::WHITE ? *result.score : -*result.score;
        const double label =
            chess_tuning::blended_label(labelled->result, white_score, settings.k, settings.result_weight);
        char text[16];
        std::snprintf(text, sizeof text, "%.4f", label);
        out << text << line.substr(line.find(' ')) << "\n";
        if (++scored % 10000 == 0) {
            std::fprintf(stderr, "%zu positions scored\n", scored);
        }
    }
    out.flush();
    if (!out) {
        std::cerr << "score_positions: writing failed\n";
        return 1;
    }
    std::fprintf(stderr, "%zu positions scored, %zu lines left out\n", scored, left_out);
    return 0;
}
