/*
 * Plays one game between two engines and fills its GameRecord. In each round the referee's own end
 * of the game is looked at first, then the adjudicator's verdict; after that the mover is asked,
 * its time is checked, and the referee plays its move before the adjudicator hears its score. The
 * referee holds the position that counts, and an engine that tells another one loses. A failed
 * setup returns early with no result, while all other endings break out of the loop to the common
 * closing steps.
 */
#include "game_runner.h"

#include <algorithm>

#include "referee.h"

namespace match {

namespace {

// Splits "1-0 {White mates}" into the result and the reason.
void read_result_line(const std::string& line, GameRecord& record) {
    // With no space in the line, the whole of it is the result and the reason stays empty.
    const std::size_t space = line.find(' ');
    record.result = line.substr(0, space);
    if (space != std::string::npos) {
        std::string reason = line.substr(space + 1);
        // The size test also keeps front() and back() off an empty string.
        if (reason.size() >= 2 && reason.front() == '{' && reason.back() == '}') {
            reason = reason.substr(1, reason.size() - 2);
        }
        record.reason = reason;
    }
}

// Plays the moves that lead from the opening to the engines' first move.
bool play_opening_moves(Referee& referee, const std::vector<std::vector<std::string>>& moves, std::string& error) {
    for (const std::vector<std::string>& move : moves) {
        std::string reason;
        if (!referee.play(move, reason)) {
            error = "bad opening move: " + reason;
            return false;
        }
    }
    return true;
}

void lose(GameRecord& record, int loser, const std::string& reason) {
    // Side 0 moves first and its score is written first, so its loss is "0-1".
    record.result = loser == 0 ? "0-1" : "1-0";
    record.reason = reason;
}

// Notes how long a win took from the winner's first winning score, or a
// draw reached while one side's score said it was winning.
void note_conversion(const Adjudicator& adjudicator, GameRecord& record) {
    if (record.result == "1-0" || record.result == "0-1") {
        const int winner = record.result == "1-0" ? 0 : 1;
        if (const std::optional<int> since = adjudicator.winning_since(winner)) {
            // If the winner's score has said so since ply 41 and the game ended at ply 60, the
            // conversion took 19 plies.
            record.conversion_plies = record.plies - *since;
        }
        return;
    }
    // Should both sides' scores claim a win in a draw, side 1 is the one kept.
    for (int side = 0; side < 2; ++side) {
        if (const std::optional<int> since = adjudicator.winning_since(side)) {
            record.drawn_winning_side = side;
            record.drawn_winning_plies = record.plies - *since;
        }
    }
}

}  // namespace

double first_side_score(const std::string& result) {
    if (result == "1-0") {
        return 1.0;
    }
    if (result == "0-1") {
        return 0.0;
    }
    // Whatever is not a win for either side comes here, the empty result of a game that was not
    // played included, so a caller has to look at setup_error first.
    return 0.5;
}

GameRecord play_game(const std::array<Engine*, 2>& engines, const GameSetup& setup, const MoveObserver& observer) {
    GameRecord record;
    Referee referee(setup.variant);
    if (!referee.set_start(setup.opening, record.setup_error)) {
        record.setup_error = "bad opening " + setup.opening + ": " + record.setup_error;
        return record;
    }
    // Taken before the opening moves are played: the engines get this position and then the moves
    // from it, so the two must fit together.
    const std::string start = referee.position_text();
    if (!play_opening_moves(referee, setup.opening_moves, record.setup_error)) {
        return record;
    }
    // The plies the engines played.
    const auto plies = [&, opening_plies = referee.plies()] { return referee.plies() - opening_plies; };
    for (int side = 0; side < 2; ++side) {
        std::string error;
        if (!engines[side]->new_game(start, error)) {
            record.setup_error = error;
            record.engine_failed[side] = true;
            return record;
        }
    }
    const TimeControl& control = setup.control;
    Clocks clocks{{control.base_ms, control.base_ms}};
    Adjudicator adjudicator(setup.rules);
    record.positions.push_back(referee.position_text());
    for (;;) {
        const tornval::GameEnd end = referee.end();
        // Looked at before the verdict, so a game over by the rules keeps the referee's result
        // even where the adjudicator would also stop it.
        if (end.over) {
            read_result_line(end.result_line, record);
            break;
        }
        if (const std::optional<Verdict> verdict = adjudicator.verdict(plies())) {
            record.result = verdict->result;
            record.reason = verdict->reason;
            break;
        }
        const int mover = referee.side_to_move();
        Engine& engine = *engines[mover];
        const EngineReply reply = engine.play(referee.moves(), mover, control, clocks);
        if (!reply.failure.empty()) {
            record.engine_failed[mover] = true;
            lose(record, mover, engine.engine_setup().name + " failed: " + reply.failure);
            break;
        }
        // Must be worked out before the clock is charged below, as it depends on the time the
        // mover had when asked.
        const std::optional<std::int64_t> limit = control.move_limit_ms(clocks.remaining_ms[mover]);
        // With a limit of 1000 ms and a margin of 200, a move after 1200 ms stands and one after
        // 1201 loses.
        if (limit && reply.elapsed_ms > *limit + setup.time_margin_ms) {
            if (control.kind == TimeControl::Kind::CLOCK) {
                clocks.remaining_ms[mover] -= reply.elapsed_ms;
            }
            lose(record, mover,
                 engine.engine_setup().name + " lost on time (" + std::to_string(reply.elapsed_ms) + " ms of " +
                     std::to_string(*limit) + ")");
            break;
        }
        if (control.kind == TimeControl::Kind::CLOCK) {
            const std::int64_t left = clocks.remaining_ms[mover] - reply.elapsed_ms;
            std::optional<std::int64_t>& least = record.least_clock_ms[mover];
            // The least is taken before the increment goes on. With 5000 ms on the clock, 1200
            // spent and an increment of 100, 3800 is noted here and the next move starts from
            // 3900.
            least = std::min(least.value_or(left), left);
            clocks.remaining_ms[mover] = left + control.increment_ms;
        }
        // Kept for the observer, which is told the position before the move; the referee has moved
        // on by then.
        const std::string position = referee.position_text();
        std::string error;
        if (!referee.play(reply.moves, error)) {
            record.engine_failed[mover] = true;
            lose(record, mover, engine.engine_setup().name + " played " + error);
            break;
        }
        // The texts are compared letter for letter, after the move. An engine that tells no
        // position skips the check.
        if (!reply.position.empty() && reply.position != referee.position_text()) {
            record.engine_failed[mover] = true;
            lose(record, mover,
                 engine.engine_setup().name + " stands at " + reply.position + ", not " + referee.position_text());
            break;
        }
        // Recorded once the move is on the board, so plies() counts it already.
        adjudicator.record(mover, reply.score, plies());
        record.positions.push_back(referee.position_text());
        // An empty std::function throws when called, and the default observer is one.
        if (observer) {
            observer(position, mover, reply);
        }
    }
    // A move that failed, was refused or came too late was not played by the referee, so it is not
    // counted.
    record.plies = plies();
    record.clocks = clocks;
    note_conversion(adjudicator, record);
    if (!setup.save_path.empty()) {
        std::string error;
        referee.save(setup.save_path, error);
    }
    return record;
}

}  // namespace match
