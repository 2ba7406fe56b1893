/*
 * Runs a chess engine over UCI through a link to its process. The order of calls is start, then
 * new_game for each game, then play for each move, and stop at the end. new_game stores the start
 * position that play sends again with every move, so play depends on it. Failures come back as
 * text, through the error argument or the reply, and not as exceptions.
 */
#include "uci_engine.h"

#include <algorithm>

#include "search_info/uci_info_line.h"

namespace match {

namespace {

// The first wait covers the answer to uci; the second covers isready, both at the start and before
// each game.
constexpr std::chrono::milliseconds START_WAIT{10000};
constexpr std::chrono::milliseconds READY_WAIT{10000};

using Wait = uci_link::UciEngineLink::Wait;

}  // namespace

// A line without a multipv field counts as the best line, and lines for lesser moves give nothing,
// so they cannot overwrite its score.
std::optional<int> uci_score(std::string_view info_line) {
    const std::optional<search_info::SearchInfo> info = search_info::parse_uci_info(info_line);
    // Only the best line's score counts.
    if (!info || !info->score || (info->multipv && *info->multipv != 1)) return std::nullopt;
    return score_of(*info->score);
}

std::string uci_go_command(const TimeControl& control, const Clocks& clocks) {
    switch (control.kind) {
    case TimeControl::Kind::CLOCK: {
        // A clock a little past zero, within the margin, still reads as time left.
        const auto clock = [&](int side) {
            // At least 1 is sent, so a clock at -30 goes out as 1 and not as a negative time.
            return std::to_string(std::max<std::int64_t>(clocks.remaining_ms[side], 1));
        };
        return "go wtime " + clock(0) + " btime " + clock(1) + " winc " + std::to_string(control.increment_ms) +
               " binc " + std::to_string(control.increment_ms);
    }
    case TimeControl::Kind::MOVETIME:
    case TimeControl::Kind::SECONDS: return "go movetime " + std::to_string(control.move_ms);
    case TimeControl::Kind::NODES: return "go nodes " + std::to_string(control.nodes);
    case TimeControl::Kind::DEPTH: return "go depth " + std::to_string(control.depth);
    }
    return "go";
}

// The time control is not needed here, as it goes out with each go command. Once the process runs,
// a failed handshake stops it again before returning.
bool UciEngine::start(const TimeControl&, std::string& error) {
    if (!start_command(link_.process(), engine_setup().command, engine_setup().directory, error)) {
        return false;
    }
    if (link_.introduce(START_WAIT) != Wait::ANSWERED) {
        error = engine_setup().name + " did not answer uci with uciok";
        stop();
        return false;
    }
    // Options are sent after uciok and before isready, so that the readyok awaited below also
    // shows that the engine has worked through them.
    for (const auto& [name, value] : engine_setup().options) {
        link_.send("setoption name " + name + " value " + value);
    }
    if (link_.synchronise(READY_WAIT) != Wait::ANSWERED) {
        error = engine_setup().name + " did not answer isready";
        stop();
        return false;
    }
    return true;
}

bool UciEngine::new_game(const std::string& start_position, std::string& error) {
    // Kept because UCI positions are sent whole: play builds each one from this start and the full
    // list of moves.
    start_position_ = start_position;
    link_.send("ucinewgame");
    if (link_.synchronise(READY_WAIT) != Wait::ANSWERED) {
        error = engine_setup().name + " did not answer isready after ucinewgame";
        return false;
    }
    return true;
}

EngineReply UciEngine::play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                            const Clocks& clocks) {
    EngineReply reply;
    std::string position = "position fen " + start_position_;
    if (!moves.empty()) {
        position += " moves";
        for (const std::string& move : moves) {
            position += " " + move;
        }
    }
    link_.send(position);
    // Taken before go is sent, so that the time for sending counts against the engine and the
    // deadline is measured from the same moment.
    const auto started = Clock::now();
    if (!link_.send(uci_go_command(control, clocks))) {
        reply.failure = "the engine has gone";
        return reply;
    }
    std::string move;
    const Wait wait = link_.read_best_move(
        move_deadline(started, control, clocks, side),
        [&reply](const std::string& line) {
            // Each scored line replaces the score before it; a line without one leaves it alone.
            // The reply thus ends with the last score before bestmove.
            if (const std::optional<int> score = uci_score(line)) {
                reply.score = score;
            }
        },
        move);
    // Measured before the outcome is looked at, so a reply for a late or ended engine also carries
    // its time.
    reply.elapsed_ms = milliseconds_since(started);
    if (wait != Wait::ANSWERED) {
        reply.failure = wait == Wait::CLOSED ? "the engine ended" : "no bestmove in time";
    } else if (move.empty() || move == "(none)" || move == "0000") {
        // "(none)" and "0000" are how engines say they have no move, so they must not reach the
        // game as moves.
        reply.failure = "bestmove without a move";
    } else {
        reply.moves.push_back(move);
    }
    return reply;
}

// Called by the destructor as well as after a failed start, so it can run twice for one engine.
void UciEngine::stop() { quit_engine(link_.process()); }

}  // namespace match
