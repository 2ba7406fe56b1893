// Fits the model by which tornval's UCI_ShowWDL turns a score into the
// chances of a win, a draw and a loss (chess/win_draw_loss.h) to self-play
// games, by the greatest likelihood of their results:
//
//   wdl_fit FILE...
//
// Each FILE holds the positions of selfplay_positions --scores: lines
// "RESULT SCORE FEN", RESULT 1, 0.5 or 0 and SCORE the search's centipawns,
// both for white; other lines are passed over. Prints the four numbers of
// the model, as FITTED_WDL_MODEL holds them, with the data's and the
// model's rates of wins, draws and losses by score.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/win_draw_loss.h"
#include "option_table.h"

namespace {

namespace chess = tornval::chess;

struct Sample {
    double score;  // centipawns for white
    int material;
    int result;  // 2 a white win, 1 a draw, 0 a loss
};

struct Settings {
    std::vector<std::string> files;
};

tool_cli::OptionTable option_table(Settings& settings) {
    return {"wdl_fit",
            "usage: wdl_fit FILE...\n\nFits the win/draw/loss model of UCI_ShowWDL to the positions of\n"
            "selfplay_positions --scores and prints its numbers.\n",
            {{"FILE", tool_cli::Takes::WORDS, "", "", tool_cli::words(settings.files)}}};
}

// The material of a FEN's board as the model counts it.
int material_of(const std::string& fen) {
    int material = 0;
    for (const char c : fen.substr(0, fen.find(' '))) {
        switch (c | 0x20) {
        case 'p': material += 1; break;
        case 'n':
        case 'b': material += 3; break;
        case 'r': material += 5; break;
        case 'q': material += 9; break;
        default: break;
        }
    }
    return material;
}

chess::WdlModel model_of(const std::array<double, 4>& p) { return {{p[0], p[1]}, {p[2], p[3]}}; }

// The mean negative log-likelihood of the results under the model.
double cost(const std::vector<Sample>& samples, const std::array<double, 4>& p) {
    const chess::WdlModel model = model_of(p);
    double total = 0;
    for (const Sample& s : samples) {
        const std::array<double, 2> chances = chess::win_loss_chances(model, s.score, s.material);
        const double win = chances[0] / 1000;
        const double loss = chances[1] / 1000;
        const double chance = s.result == 2 ? win : s.result == 0 ? loss : 1 - win - loss;
        total -= std::log(std::max(chance, 1e-9));
    }
    return total / double(samples.size());
}

// Nelder and Mead's simplex search for the least cost.
std::array<double, 4> minimise(const std::vector<Sample>& samples, std::array<double, 4> start) {
    constexpr std::size_t N = 4;
    std::array<std::array<double, N>, N + 1> simplex;
    std::array<double, N + 1> costs;
    for (std::size_t i = 0; i <= N; ++i) {
        simplex[i] = start;
        if (i > 0) simplex[i][i - 1] += std::max(20.0, std::abs(start[i - 1]) * 0.3);
        costs[i] = cost(samples, simplex[i]);
    }
    for (int step = 0; step < 2000; ++step) {
        std::array<std::size_t, N + 1> order{0, 1, 2, 3, 4};
        std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return costs[x] < costs[y]; });
        const std::size_t best = order[0], worst = order[N], second = order[N - 1];
        if (costs[worst] - costs[best] < 1e-10) break;
        std::array<double, N> centre{};
        for (std::size_t i = 0; i <= N; ++i)
            if (i != worst)
                for (std::size_t k = 0; k < N; ++k) centre[k] += simplex[i][k] / N;
        const auto along = [&](double factor) {
            std::array<double, N> point;
            for (std::size_t k = 0; k < N; ++k) point[k] = centre[k] + factor * (simplex[worst][k] - centre[k]);
            return point;
        };
        const std::array<double, N> reflected = along(-1);
        const double reflected_cost = cost(samples, reflected);
        if (reflected_cost < costs[best]) {
            const std::array<double, N> expanded = along(-2);
            const double expanded_cost = cost(samples, expanded);
            simplex[worst] = expanded_cost < reflected_cost ? expanded : reflected;
            costs[worst] = std::min(expanded_cost, reflected_cost);
        } else if (reflected_cost < costs[second]) {
            simplex[worst] = reflected;
            costs[worst] = reflected_cost;
        } else {
            const std::array<double, N> contracted = along(0.5);
            const double contracted_cost = cost(samples, contracted);
            if (contracted_cost < costs[worst]) {
                simplex[worst] = contracted;
                costs[worst] = contracted_cost;
            } else {
                for (std::size_t i = 0; i <= N; ++i) {
                    if (i == best) continue;
                    for (std::size_t k = 0; k < N; ++k) simplex[i][k] = (simplex[i][k] + simplex[best][k]) / 2;
                    costs[i] = cost(samples, simplex[i]);
                }
            }
        }
    }
    return *std::min_element(simplex.begin(), simplex.end(),
                             [&](const auto& x, const auto& y) { return cost(samples, x) < cost(samples, y); });
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    const tool_cli::OptionTable table = option_table(settings);
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) return *status;
    if (settings.files.empty()) return tool_cli::command_line_error(table.program, "usage: wdl_fit FILE...");
    std::vector<Sample> samples;
    for (const std::string& name : settings.files) {
        std::ifstream in(name);
        if (!in) {
            std::cerr << "wdl_fit: cannot read " << name << "\n";
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            double result = 0;
            double score = 0;
            if (line.empty() || line[0] == '#' || !(words >> result >> score)) continue;
            std::string fen;
            std::getline(words >> std::ws, fen);
            samples.push_back({score, material_of(fen), result > 0.75 ? 2 : result > 0.25 ? 1 : 0});
        }
    }
    if (samples.empty()) {
        std::cerr << "wdl_fit: no positions\n";
        return 1;
    }
    const std::array<double, 4> fitted = minimise(samples, {150, 100, 80, 40});
    std::printf("positions: %zu, mean cost %.5f\n", samples.size(), cost(samples, fitted));
    std::printf("model: {{%.1f, %.1f}, {%.1f, %.1f}}\n", fitted[0], fitted[1], fitted[2], fitted[3]);
    // The data against the model, by score for white.
    std::printf("score      n  win  draw loss   model win draw loss\n");
    for (int from = -500; from < 500; from += 100) {
        std::array<double, 3> seen{}, expected{};
        int count = 0;
        for (const Sample& s : samples) {
            if (s.score < from || s.score >= from + 100) continue;
            ++count;
            seen[std::size_t(2 - s.result)] += 1;
            const std::array<double, 2> chances = chess::win_loss_chances(model_of(fitted), s.score, s.material);
            expected[0] += chances[0] / 1000;
            expected[2] += chances[1] / 1000;
            expected[1] += 1 - (chances[0] + chances[1]) / 1000;
        }
        if (count == 0) continue;
        std::printf("%4d..%-4d %6d  %.2f %.2f %.2f   %.2f %.2f %.2f\n", from, from + 100, count, seen[0] / count,
                    seen[1] / count, seen[2] / count, expected[0] / count, expected[1] / count, expected[2] / count);
    }
    return 0;
}
