/*
 * Drives one child process by writing text lines to it and reading its answers up to a deadline.
 * The calls run in order: start, then new_game for each game, then play for each move wanted. They
 * share moves_sent_, the count of this game's moves the program already knows. Failures come back
 * as text, in error or in reply.failure.
 */
#include "marlivant_engine.h"

#include "search_info/depth_line.h"

namespace match {

namespace {

constexpr std::chrono::milliseconds ANSWER_WAIT{10000};

}  // namespace

// A line that does not parse, or has no score, gives nothing, so play can try every line with it.
std::optional<int> marlivant_score(std::string_view info_line) {
    const std::optional<search_info::DepthLine> read = search_info::parse_depth_line(info_line);
    if (!read || !read->info.score) return std::nullopt;
    return score_of(*read->info.score);
}

bool MarlivantEngine::start(const TimeControl& control, std::string& error) {
    if (!start_command(process_, engine_setup().command, engine_setup().directory, error)) {
        return false;
    }
    process_.write_line("variant " + variant_);
    if (engine_setup().knowledge > 0) {
        process_.write_line("style knowledge" + std::to_string(engine_setup().knowledge));
    }
    switch (control.kind) {
    case TimeControl::Kind::MOVETIME: process_.write_line("movetime " + std::to_string(control.move_ms)); break;
    case TimeControl::Kind::SECONDS: process_.write_line("st " + std::to_string(control.move_ms / 1000)); break;
    default:
        error = "tornval's protocol knows movetime=MS and st=SECONDS only, not " + control.text();
        stop();
        return false;
    }
    // The lines above are sent without awaiting an answer; this round trip shows that the program
    // runs and reads its input.
    if (!ask_position()) {
        error = engine_setup().name + " did not answer getboard";
        stop();
        return false;
    }
    return true;
}

bool MarlivantEngine::new_game(const std::string& start_position, std::string& error) {
    process_.write_line("new");
    process_.write_line("force");
    process_.write_line("setboard " + start_position);
    moves_sent_ = 0;
    const std::optional<std::string> position = ask_position();
    if (!position) {
        error = engine_setup().name + " did not answer getboard";
        return false;
    }
    // The texts must match exactly, so a start position the program spells differently fails here,
    // before any move is sent.
    if (*position != start_position) {
        error = engine_setup().name + " stands at " + *position + " after setboard " + start_position;
        return false;
    }
    return true;
}

EngineReply MarlivantEngine::play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                                  const Clocks& clocks) {
    EngineReply reply;
    process_.write_line("force");
    // Sends just the moves not yet sent: with moves_sent_ at 4 and 5 moves given, one line goes
    // out.
    for (; moves_sent_ < moves.size(); ++moves_sent_) {
        process_.write_line(moves[moves_sent_]);
    }
    const auto started = Clock::now();
    if (!process_.write_line("go")) {
        reply.failure = "the engine has gone";
        return reply;
    }
    const auto deadline = move_deadline(started, control, clocks, side);
    while (const std::optional<std::string> line = read_line(process_, deadline)) {
        if (const std::optional<int> score = marlivant_score(*line)) {
            reply.score = score;
        } else if (line->rfind("move ", 0) == 0) {
            reply.moves.push_back(line->substr(5));
        } else if (line->rfind("position ", 0) == 0 && !reply.moves.empty()) {
            // A position line ends the turn only once a move line has come; an earlier one is
            // passed over.
            reply.elapsed_ms = milliseconds_since(started);
            reply.position = line->substr(9);
            // The program has played these itself, so they count as sent. The next call's moves
            // must include them, or the loop above would skip the wrong ones.
            moves_sent_ += reply.moves.size();
            return reply;
        } else if (line->rfind("error", 0) == 0) {
            reply.failure = *line;
            return reply;
        }
    }
    reply.elapsed_ms = milliseconds_since(started);
    reply.failure = process_.output_closed() ? "the engine ended" : "no move in time";
    return reply;
}

void MarlivantEngine::stop() { quit_engine(process_); }

std::optional<std::string> MarlivantEngine::ask_position() {
    process_.write_line("getboard");
    const std::optional<std::string> line = read_until(process_, "position ", Clock::now() + ANSWER_WAIT);
    if (!line) {
        return std::nullopt;
    }
    return line->substr(9);
}

}  // namespace match
