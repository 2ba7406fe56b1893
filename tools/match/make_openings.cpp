// Makes a set of balanced opening positions for the match runner by random
// play that stays near the engine's best, keeping only positions the engine
// scores as level:
//
//   make_openings --variant chess|checkers --engine WORDS [--count N]
//                 [--plies N] [--tc TC] [--final-tc TC] [--margin CP]
//                 [--max-score CP] [--seed N] > FILE
//
// At each ply every legal move is scored by a short search (--tc) and one of
// those within --margin of the best is chosen at random; after --plies plies
// the position is scored by a longer search (--final-tc) and kept when its
// score is within --max-score. Lines already made are not repeated.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "option_table.h"
#include "referee.h"
#include "time_control.h"

namespace {

// The defaults stand again in the help texts of option_table, so a change here needs one there.
// margin and max_score are in hundredths of a pawn or man, like the engines' scores.
struct Settings {
    std::string variant = "chess";
    std::vector<std::string> engine_words;
    int count = 100;
    int plies = 8;
    std::string tc = "depth=8";
    std::string final_tc = "depth=14";
    int margin = 30;
    int max_score = 40;
    unsigned seed = 1;
};

// The handlers write into settings while the command line is read, so settings has to outlive the
// table.
tool_cli::OptionTable option_table(Settings& settings) {
    using tool_cli::Takes;
    return {
        "make_openings",
        "usage: make_openings --variant chess|checkers --engine WORDS [--count N]\n"
        "                     [--plies N] [--tc TC] [--final-tc TC] [--margin CP]\n"
        "                     [--max-score CP] [--seed N] > FILE\n\n"
        "Makes balanced opening positions by random play near the engine's best\n"
        "moves, keeping the positions the engine scores as level. The engine's words\n"
        "are those of match_runner (cmd=PROGRAM, proto=..., ...).\n",
        {
            {"--variant", Takes::VALUE, "chess|checkers", "the game (chess)",
             [&settings](const std::vector<std::string>& words) {
                 settings.variant = words[0];
                 // The text returned is the complaint about the value, empty when it will do.
                 return settings.variant == "chess" || settings.variant == "checkers" ? "" : "is chess or checkers";
             }},
            {"--engine", Takes::WORDS, "WORDS", "the engine that plays and scores",
             tool_cli::words(settings.engine_words)},
            {"--count", Takes::VALUE, "N", "positions to make (100)",
             tool_cli::whole_number(settings.count, 1, 1000000)},
            {"--plies", Takes::VALUE, "N", "plies from the start position (8)",
             tool_cli::whole_number(settings.plies, 0, 1000)},
            {"--tc", Takes::VALUE, "TC", "the search that scores every move (depth=8)", tool_cli::text(settings.tc)},
            {"--final-tc", Takes::VALUE, "TC", "the search that scores the position made (depth=14)",
             tool_cli::text(settings.final_tc)},
            {"--margin", Takes::VALUE, "CP", "how far below the best a move may score (30)",
             tool_cli::whole_number(settings.margin, 0, 100000)},
            {"--max-score", Takes::VALUE, "CP", "the most a position made may score (40)",
             tool_cli::whole_number(settings.max_score, 0, 100000)},
            {"--seed", Takes::VALUE, "N", "the seed of the random choices (1)",
             tool_cli::whole_number(settings.seed, 0, UINT_MAX)},
        }};
}

// The engine's score of a position from the view of the side to move there.
std::optional<int> score_of(match::Engine& engine, const std::string& position, int side,
                            const match::TimeControl& control) {
    // The position is set as the start of a new game and the move is asked for with no moves
    // played, so nothing carries over from the position scored before. The result is empty on a
    // failure and also when the engine moved without reporting a score. Messages go to standard
    // error because standard output holds the openings.
    std::string error;
    if (!engine.new_game(position, error)) {
        std::cerr << "make_openings: " << error << "\n";
        return std::nullopt;
    }
    // Both clocks are full for each position, so one long search takes no time from the next.
    const match::Clocks clocks{{control.base_ms, control.base_ms}};
    const match::EngineReply reply = engine.play({}, side, control, clocks);
    if (!reply.failure.empty()) {
        std::cerr << "make_openings: " << reply.failure << "\n";
        return std::nullopt;
    }
    return reply.score;
}

}  // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    // A status means the program ends here with it; otherwise settings is filled in and the work
    // goes on.
    if (const std::optional<int> status = tool_cli::read_command_line(option_table(settings), argc, argv)) {
        return *status;
    }
    std::string error;
    const std::optional<match::EngineSetup> engine_setup =
        match::parse_engine_setup(settings.engine_words, settings.variant, error);
    const std::optional<match::TimeControl> control = match::TimeControl::parse(settings.tc, error);
    const std::optional<match::TimeControl> final_control = match::TimeControl::parse(settings.final_tc, error);
    if (!engine_setup || !control || !final_control) {
        std::cerr << "make_openings: " << error << "\n";
        // Bad words or time controls end with 2; an engine that does not start, or too few
        // openings, with 1.
        return 2;
    }
    // The engine's own time control is set once, at its start (tornval's
    // protocol); the final scoring uses a second engine of the same program.
    std::unique_ptr<match::Engine> engine = match::make_engine(*engine_setup, settings.variant);
    std::unique_ptr<match::Engine> judge = match::make_engine(*engine_setup, settings.variant);
    if (!engine->start(*control, error) || !judge->start(*final_control, error)) {
        std::cerr << "make_openings: " << error << "\n";
        return 1;
    }
    // The standard fixes the numbers mt19937 gives for a seed, so the same seed draws the same
    // numbers anywhere. The openings repeat only as far as the engine's scores do too.
    std::mt19937 random(settings.seed);
    std::set<std::string> made;
    // A heading with the settings used, so that the set can be made again.
    std::cout << "# " << settings.count << " " << settings.variant << " openings of " << settings.plies
              << " plies by make_openings --seed " << settings.seed << " --tc " << settings.tc << " --final-tc "
              << settings.final_tc << " --margin " << settings.margin << " --max-score " << settings.max_score
              << " with " << engine_setup->name << "\n";
    int attempts = 0;
    // At most 50 attempts for each position wanted, 5000 for the default 100. Without this bound
    // the loop might not end: with --plies 0 there is just one position to find, and asking for
    // two would go on for good.
    while (static_cast<int>(made.size()) < settings.count && attempts < 50 * settings.count) {
        ++attempts;
        match::Referee referee(settings.variant);
        referee.set_start(settings.variant == "chess" ? "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
                                                      : "1p1p1p1p/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/P1P1P1P1 w",
                          error);
        bool playable = true;
        for (int ply = 0; ply < settings.plies && playable; ++ply) {
            const std::vector<std::vector<std::string>> moves = referee.legal_moves();
            // Each score goes with its move's index in moves, since moves passed over below would
            // shift a plain count.
            std::vector<std::pair<int, std::size_t>> scored;
            for (std::size_t index = 0; index < moves.size(); ++index) {
                match::Referee child(settings.variant);
                // The move is tried on a second referee, leaving the game being walked as it is. A
                // move that ends the game is passed over, as an opening has to leave something to
                // play.
                if (!child.set_start(referee.position_text(), error) || !child.play(moves[index], error) ||
                    child.end().over) {
                    continue;
                }
                const std::optional<int> score =
                    score_of(*engine, child.position_text(), child.side_to_move(), *control);
                if (score) {
                    // After the move the opponent is to move, so the engine's score is from the
                    // opponent's view and is turned round: -25 for the opponent is 25 for the side
                    // choosing.
                    scored.emplace_back(-*score, index);
                }
            }
            // Happens when there is no legal move, when each one ends the game, or when no score
            // came back. The attempt is then given up.
            if (scored.empty()) {
                playable = false;
                break;
            }
            int best = scored[0].first;
            for (const auto& [score, index] : scored) {
                best = std::max(best, score);
            }
            std::vector<std::size_t> near_best;
            for (const auto& [score, index] : scored) {
                // With a best of 35 and a margin of 30, moves scoring 35 and 10 stay and one
                // scoring 4 goes. The best move itself passes, so near_best is not empty and the
                // remainder below has no zero divisor.
                if (score >= best - settings.margin) {
                    near_best.push_back(index);
                }
            }
            // A plain remainder is used because the results of the standard distributions differ
            // between libraries, while this gives the same pick everywhere. The slight lean
            // towards low indexes does not matter for so few moves.
            referee.play(moves[near_best[random() % near_best.size()]], error);
        }
        const std::string position = referee.position_text();
        // Repeats are dropped before the judge's longer search, which would be spent for nothing.
        // They still count as attempts.
        if (!playable || made.count(position) != 0) {
            continue;
        }
        const std::optional<int> score = score_of(*judge, position, referee.side_to_move(), *final_control);
        // The sign does not matter, as either side may be slightly ahead: by default -40 to 40 is
        // kept. A position without a score is dropped.
        if (score && std::abs(*score) <= settings.max_score) {
            made.insert(position);
            // Flushed at once, so the openings made so far are in the output even if a long run is
            // cut short.
            std::cout << position << "\n" << std::flush;
            std::cerr << made.size() << "/" << settings.count << " (" << attempts << " tried), score " << *score
                      << "\n";
        }
    }
    engine->stop();
    judge->stop();
    // When the attempts ran out first the status is 1, though the openings that were found have
    // been written.
    return static_cast<int>(made.size()) == settings.count ? 0 : 1;
}
