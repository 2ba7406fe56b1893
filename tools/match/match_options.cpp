#include "match_options.h"

#include <charconv>
#include <cstdlib>
#include <map>

namespace match {

namespace {

constexpr int DEFAULT_MAX_PLIES = 1000;
constexpr int CHESS_WINNING_SCORE = 400;
constexpr int CHECKERS_WINNING_SCORE = 200;
constexpr int MAX_CONCURRENCY = 16;

bool is_option(const std::string& word) { return word.rfind("--", 0) == 0; }

std::optional<long long> whole_number(const std::string& text, long long min, long long max) {
    long long value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> decimal(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// KEY=VALUE words into a map; false on a word without '=' or a key not in allowed.
bool read_pairs(const std::vector<std::string>& words, const std::vector<std::string>& allowed,
                std::map<std::string, std::string>& pairs, std::string& error) {
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        bool known = false;
        for (const std::string& name : allowed) {
            known = known || name == key;
        }
        if (equals == std::string::npos || !known) {
            error = "unexpected " + word;
            return false;
        }
        pairs[key] = word.substr(equals + 1);
    }
    return true;
}

}  // namespace

std::optional<MatchOptions> parse_match_options(const std::vector<std::string>& arguments, std::string& error) {
    MatchOptions options;
    std::vector<std::vector<std::string>> engine_words;
    std::optional<int> winning_score;
    bool max_plies_given = false;
    std::string time_control = "movetime=100";
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& option = arguments[at];
        std::vector<std::string> words;
        while (at + 1 < arguments.size() && !is_option(arguments[at + 1])) {
            words.push_back(arguments[++at]);
        }
        const auto single = [&](std::string& value) {
            if (words.size() != 1) {
                error = option + " takes one value";
                return false;
            }
            value = words[0];
            return true;
        };
        const auto number = [&](long long min, long long max) -> std::optional<long long> {
            std::string text;
            if (!single(text)) {
                return std::nullopt;
            }
            const std::optional<long long> value = whole_number(text, min, max);
            if (!value) {
                error = option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
            }
            return value;
        };
        if (option == "--variant") {
            if (!single(options.variant)) {
                return std::nullopt;
            }
            if (options.variant != "chess" && options.variant != "checkers") {
                error = "--variant is chess or checkers";
                return std::nullopt;
            }
        } else if (option == "--engine") {
            engine_words.push_back(words);
        } else if (option == "--openings") {
            if (!single(options.openings_path)) {
                return std::nullopt;
            }
        } else if (option == "--games") {
            const std::optional<long long> games = number(1, 1000000);
            if (!games) {
                return std::nullopt;
            }
            options.games = static_cast<int>(*games);
        } else if (option == "--tc") {
            if (!single(time_control)) {
                return std::nullopt;
            }
        } else if (option == "--concurrency") {
            const std::optional<long long> count = number(1, MAX_CONCURRENCY);
            if (!count) {
                return std::nullopt;
            }
            options.concurrency = static_cast<int>(*count);
        } else if (option == "--sprt") {
            std::map<std::string, std::string> pairs;
            if (!read_pairs(words, {"elo0", "elo1", "alpha", "beta"}, pairs, error)) {
                return std::nullopt;
            }
            Sprt test;
            for (const auto& [key, text] : pairs) {
                const std::optional<double> value = decimal(text);
                if (!value) {
                    error = "--sprt " + key + " needs a number";
                    return std::nullopt;
                }
                (key == "elo0"    ? test.elo0
                 : key == "elo1"  ? test.elo1
                 : key == "alpha" ? test.alpha
                                  : test.beta) = *value;
            }
            if (test.elo1 <= test.elo0 || test.alpha <= 0 || test.alpha >= 0.5 || test.beta <= 0 || test.beta >= 0.5) {
                error = "--sprt needs elo0 < elo1 and alpha, beta between 0 and 0.5";
                return std::nullopt;
            }
            options.sprt = test;
        } else if (option == "--draw" || option == "--resign") {
            std::map<std::string, std::string> pairs;
            const bool draw = option == "--draw";
            const std::vector<std::string> keys = draw ? std::vector<std::string>{"movenumber", "movecount", "score"}
                                                       : std::vector<std::string>{"movecount", "score"};
            if (!read_pairs(words, keys, pairs, error)) {
                return std::nullopt;
            }
            std::map<std::string, int> values;
            for (const std::string& key : keys) {
                const std::optional<long long> value =
                    pairs.count(key) ? whole_number(pairs[key], 0, 100000) : std::nullopt;
                if (!value) {
                    error = option + " needs " + key + "=N";
                    return std::nullopt;
                }
                values[key] = static_cast<int>(*value);
            }
            if (draw) {
                options.rules.draw_from_move = values["movenumber"];
                options.rules.draw_moves = values["movecount"];
                options.rules.draw_score = values["score"];
            } else {
                options.rules.resign_moves = values["movecount"];
                options.rules.resign_score = values["score"];
            }
        } else if (option == "--max-plies") {
            const std::optional<long long> plies = number(0, 100000);
            if (!plies) {
                return std::nullopt;
            }
            options.rules.max_plies = static_cast<int>(*plies);
            max_plies_given = true;
        } else if (option == "--winning-score") {
            const std::optional<long long> score = number(1, 100000);
            if (!score) {
                return std::nullopt;
            }
            winning_score = static_cast<int>(*score);
        } else if (option == "--time-margin") {
            const std::optional<long long> margin = number(0, 60000);
            if (!margin) {
                return std::nullopt;
            }
            options.time_margin_ms = *margin;
        } else if (option == "--save-games") {
            if (!single(options.save_directory)) {
                return std::nullopt;
            }
        } else if (option == "--positions") {
            if (!single(options.positions_path)) {
                return std::nullopt;
            }
        } else if (option == "--seed") {
            const std::optional<long long> seed = number(0, 4294967295LL);
            if (!seed) {
                return std::nullopt;
            }
            options.seed = static_cast<unsigned>(*seed);
        } else if (option == "--quiet" && words.empty()) {
            options.quiet = true;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    if (engine_words.size() != 2) {
        error = "a match needs two --engine options";
        return std::nullopt;
    }
    for (std::size_t index = 0; index < 2; ++index) {
        std::optional<EngineSetup> engine_setup = parse_engine_setup(engine_words[index], options.variant, error);
        if (!engine_setup) {
            return std::nullopt;
        }
        options.engines[index] = *engine_setup;
    }
    if (options.engines[0].name == options.engines[1].name) {
        options.engines[1].name += "-2";
    }
    if (options.openings_path.empty()) {
        error = "a match needs --openings FILE";
        return std::nullopt;
    }
    const std::optional<TimeControl> control = TimeControl::parse(time_control, error);
    if (!control) {
        return std::nullopt;
    }
    options.control = *control;
    if (!max_plies_given) {
        options.rules.max_plies = DEFAULT_MAX_PLIES;
    }
    options.rules.winning_score =
        winning_score.value_or(options.variant == "checkers" ? CHECKERS_WINNING_SCORE : CHESS_WINNING_SCORE);
    return options;
}

std::string usage_text() {
    return R"(usage: match_runner --engine WORDS --engine WORDS --openings FILE [options]

Plays the first engine against the second from every opening of FILE with
both colours, judging every move by tornval's rules, and prints the score,
the Elo difference with its 95% error and, with --sprt, the test's verdict.

engine words (KEY=VALUE):
  cmd=PROGRAM            the program, with arguments if quoted as one word
  name=NAME              its name in the output (default: the program's)
  proto=uci|marlivant    UCI (chess default) or tornval's own (checkers default)
  option.NAME=VALUE      a UCI option to set, such as option.UCI_Elo=2000
  knowledge=1|2|3        tornval's "style knowledgeN"
  dir=DIRECTORY          where to start it

options:
  --variant chess|checkers   the game (chess)
  --openings FILE            start positions, one per line ('#' comments)
  --games N                  games to play (every opening twice)
  --tc TC                    10+0.1 (clock, seconds), movetime=MS, st=SECONDS,
                             nodes=N or depth=N (movetime=100)
  --concurrency N            games at once (1)
  --sprt elo0=A elo1=B [alpha=0.05 beta=0.05]
                             stop when the test decides
  --draw movenumber=M movecount=N score=S
                             draw when both engines' scores stay within S
                             for N moves each from move M (off)
  --resign movecount=N score=S
                             a win when both engines agree on it by S for N
                             moves each (off)
  --max-plies N              a draw after N plies, 0 for none (1000)
  --winning-score S          from which score a side counts as winning in the
                             report of won games (chess 400, checkers 200)
  --time-margin MS           how far past its limit a move may come (200)
  --save-games DIRECTORY     write every game as PGN or PDN
  --positions FILE           append every position with its game's result
                             ("1", "0.5" or "0" for the first side, then the
                             position), for tuning
  --seed N                   shuffle the openings with this seed
  --quiet                    no line per game
)";
}

}  // namespace match
