/*
 * Turns command line words into a MatchOptions, or an error text. A table pairs each option with a
 * handler that checks its words and stores the value, either straight into MatchOptions or into
 * Given when it can only be settled later. parse_match_options runs the table first and then
 * settles what depends on other options, such as engine words and the winning score, which need
 * the variant. Handlers and readers report a problem as a string, where an empty one means
 * success.
 */
#include "match_options.h"

#include <map>

#include "option_table.h"

namespace match {

namespace {

constexpr int DEFAULT_MAX_PLIES = 1000;
constexpr int CHESS_WINNING_SCORE = 400;
constexpr int CHECKERS_WINNING_SCORE = 200;
constexpr int MAX_CONCURRENCY = 16;

using tool_cli::Takes;

// What the options say beyond the fields of MatchOptions, read when all are in.
struct Given {
    // One list of words per --engine, in the order given. They are parsed after all options, so
    // --variant may come after --engine.
    std::vector<std::vector<std::string>> engine_words;
    std::optional<int> winning_score;
    // A flag is needed because 0 is a valid --max-plies value, meaning no limit, and so cannot
    // mark a missing option.
    bool max_plies_given = false;
    std::string time_control = "movetime=100";
};

// KEY=VALUE words into a map; a problem on a word without '=' or a key not in allowed.
std::string read_pairs(const std::vector<std::string>& words, const std::vector<std::string>& allowed,
                       std::map<std::string, std::string>& pairs) {
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        // Without '=' the position is npos and the key is the whole word; the test below then
        // rejects it, before equals + 1 is used.
        const std::string key = word.substr(0, equals);
        bool known = false;
        for (const std::string& name : allowed) {
            known = known || name == key;
        }
        if (equals == std::string::npos || !known) {
            return "does not take " + word;
        }
        // Splits at the first '=', so a value may itself contain one. If a key is repeated, the
        // last value holds.
        pairs[key] = word.substr(equals + 1);
    }
    return {};
}

std::string read_sprt(const std::vector<std::string>& words, std::optional<Sprt>& sprt) {
    std::map<std::string, std::string> pairs;
    if (std::string problem = read_pairs(words, {"elo0", "elo1", "alpha", "beta"}, pairs); !problem.empty()) {
        return problem;
    }
    // Keys that are not given keep the defaults of Sprt.
    Sprt test;
    for (const auto& [key, text] : pairs) {
        double value = 0;
        // decimal(value) makes a handler, which is called here with a list of one word. Its own
        // message is replaced by one that names the key.
        if (!tool_cli::decimal(value)({text}).empty()) {
            return key + " needs a number";
        }
        (key == "elo0" ? test.elo0 : key == "elo1" ? test.elo1 : key == "alpha" ? test.alpha : test.beta) = value;
    }
    // Both ends are excluded: elo0=0 elo1=0 is refused, and so is alpha=0.5.
    if (test.elo1 <= test.elo0 || test.alpha <= 0 || test.alpha >= 0.5 || test.beta <= 0 || test.beta >= 0.5) {
        return "needs elo0 < elo1 and alpha, beta between 0 and 0.5";
    }
    // Assigned only after all checks, so a refused --sprt does not leave a half-filled test
    // behind.
    sprt = test;
    return {};
}

// The words of --draw (draw is true) or --resign into the rules.
std::string read_adjudication(const std::vector<std::string>& words, bool draw, AdjudicationRules& rules) {
    std::map<std::string, std::string> pairs;
    // The list serves twice: as the keys allowed and, in the loop below, as the keys required.
    // --resign therefore refuses movenumber, which only --draw knows.
    const std::vector<std::string> keys = draw ? std::vector<std::string>{"movenumber", "movecount", "score"}
                                               : std::vector<std::string>{"movecount", "score"};
    if (std::string problem = read_pairs(words, keys, pairs); !problem.empty()) {
        return problem;
    }
    std::map<std::string, int> values;
    for (const std::string& key : keys) {
        // A missing key and a bad number both end as an empty value and give the same message.
        const std::optional<long long> value =
            pairs.count(key) ? tool_cli::whole_number(pairs[key], 0, 100000) : std::nullopt;
        if (!value) {
            return "needs " + key + "=N";
        }
        // The limit of 100000 above means the value fits an int.
        values[key] = static_cast<int>(*value);
    }
    // The rules are touched only when every key has been read, so a problem leaves them as they
    // were.
    if (draw) {
        rules.draw_from_move = values["movenumber"];
        rules.draw_moves = values["movecount"];
        rules.draw_score = values["score"];
    } else {
        rules.resign_moves = values["movecount"];
        rules.resign_score = values["score"];
    }
    return {};
}

const char* const USAGE = R"(usage: match_runner --engine WORDS --engine WORDS --openings FILE [options]

Plays the first engine against the second from every opening of FILE with
both colours, judging every move by tornval's rules, and prints the score,
the Elo difference with its 95% error and, with --sprt, the test's verdict.
It refuses UCI options that change an engine's time use and warns when the
two engines are not given the same Hash and Threads.

engine words (KEY=VALUE):
  cmd=PROGRAM            the program, with arguments if quoted as one word
  name=NAME              its name in the output (default: the program's)
  proto=uci|marlivant    UCI (chess default) or tornval's own (checkers default)
  option.NAME=VALUE      a UCI option to set, such as option.UCI_Elo=2000
  knowledge=1|2|3        tornval's "style knowledgeN"
  dir=DIRECTORY          where to start it
)";

// The handlers keep references to options and given, so the table must not be used after either is
// gone.
tool_cli::OptionTable option_table(MatchOptions& options, Given& given) {
    const auto single = [](std::string& target) { return tool_cli::text(target); };
    return {
        "match_runner",
        USAGE,
        {
            // The usage text above explains an engine's words.
            {"--engine", Takes::WORDS, "WORDS", "",
             [&given](const std::vector<std::string>& words) {
                 given.engine_words.push_back(words);
                 return std::string();
             }},
            {"--variant", Takes::VALUE, "chess|checkers", "the game (chess)",
             [&options](const std::vector<std::string>& words) {
                 options.variant = words[0];
                 // An empty string accepts the word; any other text is the problem to report.
                 return options.variant == "chess" || options.variant == "checkers" ? "" : "is chess or checkers";
             }},
            {"--openings", Takes::VALUE, "FILE", "start positions, one per line ('#' comments)",
             single(options.openings_path)},
            {"--games", Takes::VALUE, "N", "games to play (every opening twice)",
             tool_cli::whole_number(options.games, 1, 1000000)},
            {"--tc", Takes::VALUE, "TC",
             "10+0.1 (clock, seconds), movetime=MS, st=SECONDS,\nnodes=N or depth=N (movetime=100)",
             single(given.time_control)},
            {"--concurrency", Takes::VALUE, "N", "games at once (1)",
             tool_cli::whole_number(options.concurrency, 1, MAX_CONCURRENCY)},
            {"--sprt", Takes::WORDS, "elo0=A elo1=B [alpha=0.05 beta=0.05]", "stop when the test decides",
             [&options](const std::vector<std::string>& words) { return read_sprt(words, options.sprt); }},
            {"--draw", Takes::WORDS, "movenumber=M movecount=N score=S",
             "draw when both engines' scores stay within S\nfor N moves each from move M (off)",
             [&options](const std::vector<std::string>& words) {
                 return read_adjudication(words, true, options.rules);
             }},
            {"--resign", Takes::WORDS, "movecount=N score=S",
             "a win when both engines agree on it by S for N\nmoves each (off)",
             [&options](const std::vector<std::string>& words) {
                 return read_adjudication(words, false, options.rules);
             }},
            {"--max-plies", Takes::VALUE, "N", "a draw after N plies, 0 for none (1000)",
             [&options, &given](const std::vector<std::string>& words) {
                 given.max_plies_given = true;
                 // whole_number builds a handler for the target, which is then called at once. The
                 // wrapper exists only to set the flag as well.
                 return tool_cli::whole_number(options.rules.max_plies, 0, 100000)(words);
             }},
            {"--winning-score", Takes::VALUE, "S",
             "from which score a side counts as winning in the\nreport of won games (chess 400, checkers 200)",
             [&given](const std::vector<std::string>& words) {
                 // Read into a local first, so that winning_score stays empty unless the number is
                 // good.
                 int score = 0;
                 std::string problem = tool_cli::whole_number(score, 1, 100000)(words);
                 if (problem.empty()) {
                     given.winning_score = score;
                 }
                 return problem;
             }},
            {"--time-margin", Takes::VALUE, "MS", "how far past its limit a move may come (200)",
             tool_cli::whole_number(options.time_margin_ms, 0, 60000)},
            {"--save-games", Takes::VALUE, "DIRECTORY", "write every game as PGN or PDN",
             single(options.save_directory)},
            {"--positions", Takes::VALUE, "FILE",
             "append every position with its game's result\n(\"1\", \"0.5\" or \"0\" for the first side, then the\n"
             "position), for tuning",
             single(options.positions_path)},
            {"--seed", Takes::VALUE, "N", "shuffle the openings with this seed",
             [&options](const std::vector<std::string>& words) {
                 unsigned seed = 0;
                 // The upper limit is the largest 32-bit unsigned value. Seed 0 is a real seed;
                 // only leaving the option out keeps the openings in file order.
                 std::string problem = tool_cli::whole_number(seed, 0, 4294967295LL)(words);
                 if (problem.empty()) {
                     options.seed = seed;
                 }
                 return problem;
             }},
            {"--quiet", Takes::NOTHING, "", "no line per game", tool_cli::flag(options.quiet)},
        },
    };
}

}  // namespace

// On failure returns nothing and leaves the reason in error; the first problem met ends the parse.
std::optional<MatchOptions> parse_match_options(const std::vector<std::string>& arguments, std::string& error) {
    MatchOptions options;
    Given given;
    error = tool_cli::read_arguments(option_table(options, given).options, arguments);
    if (!error.empty()) {
        return std::nullopt;
    }
    // Checked before the loop below, which indexes exactly two entries.
    if (given.engine_words.size() != 2) {
        error = "a match needs two --engine options";
        return std::nullopt;
    }
    for (std::size_t index = 0; index < 2; ++index) {
        std::optional<EngineSetup> engine_setup = parse_engine_setup(given.engine_words[index], options.variant, error);
        if (!engine_setup) {
            return std::nullopt;
        }
        options.engines[index] = *engine_setup;
    }
    // Reports tell the engines apart by name alone, so two called "a" become "a" and "a-2".
    if (options.engines[0].name == options.engines[1].name) {
        options.engines[1].name += "-2";
    }
    if (options.openings_path.empty()) {
        error = "a match needs --openings FILE";
        return std::nullopt;
    }
    const std::optional<TimeControl> control = TimeControl::parse(given.time_control, error);
    if (!control) {
        return std::nullopt;
    }
    options.control = *control;
    // With --max-plies 0 the flag is set and the 0 stays; without the option the limit becomes
    // 1000.
    if (!given.max_plies_given) {
        options.rules.max_plies = DEFAULT_MAX_PLIES;
    }
    // A score given by the user wins over either default. The variant is final by now, so the
    // order of the options does not matter.
    options.rules.winning_score =
        given.winning_score.value_or(options.variant == "checkers" ? CHECKERS_WINNING_SCORE : CHESS_WINNING_SCORE);
    return options;
}

std::string usage_text() {
    // The table needs objects for its handlers to refer to; these two serve only that purpose and
    // last until the text is built.
    MatchOptions options;
    Given given;
    return tool_cli::help_text(option_table(options, given));
}

}  // namespace match
