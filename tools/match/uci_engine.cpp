#include "uci_engine.h"

#include <algorithm>
#include <charconv>

namespace match {

namespace {

constexpr std::chrono::milliseconds START_WAIT{10000};
constexpr std::chrono::milliseconds READY_WAIT{10000};

using Wait = uci_link::UciEngineLink::Wait;

std::optional<int> integer_after(std::string_view line, std::string_view word) {
    std::size_t at = 0;
    while ((at = line.find(word, at)) != std::string_view::npos) {
        const bool starts_word = at == 0 || line[at - 1] == ' ';
        const std::size_t value_at = at + word.size();
        if (starts_word && value_at < line.size() && line[value_at] == ' ') {
            std::string_view rest = line.substr(value_at + 1);
            int value = 0;
            const auto [end, code] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            if (code == std::errc() && (end == rest.data() + rest.size() || *end == ' ')) {
                return value;
            }
        }
        at = value_at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> uci_score(std::string_view info_line) {
    if (info_line.rfind("info ", 0) != 0) {
        return std::nullopt;
    }
    if (const std::optional<int> centipawns = integer_after(info_line, "score cp")) {
        return centipawns;
    }
    if (const std::optional<int> mate = integer_after(info_line, "score mate")) {
        return decisive_score(*mate);
    }
    return std::nullopt;
}

std::string uci_go_command(const TimeControl& control, const Clocks& clocks) {
    switch (control.kind) {
    case TimeControl::Kind::CLOCK: {
        // A clock a little past zero, within the margin, still reads as time left.
        const auto clock = [&](int side) {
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

bool UciEngine::start(const TimeControl&, std::string& error) {
    if (!start_command(link_.process(), engine_setup().command, engine_setup().directory, error)) {
        return false;
    }
    if (link_.introduce(START_WAIT) != Wait::ANSWERED) {
        error = engine_setup().name + " did not answer uci with uciok";
        stop();
        return false;
    }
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
    const auto started = Clock::now();
    if (!link_.send(uci_go_command(control, clocks))) {
        reply.failure = "the engine has gone";
        return reply;
    }
    std::string move;
    const Wait wait = link_.read_best_move(
        move_deadline(started, control, clocks, side),
        [&reply](const std::string& line) {
            if (const std::optional<int> score = uci_score(line)) {
                reply.score = score;
            }
        },
        move);
    reply.elapsed_ms = milliseconds_since(started);
    if (wait != Wait::ANSWERED) {
        reply.failure = wait == Wait::CLOSED ? "the engine ended" : "no bestmove in time";
    } else if (move.empty() || move == "(none)" || move == "0000") {
        reply.failure = "bestmove without a move";
    } else {
        reply.moves.push_back(move);
    }
    return reply;
}

void UciEngine::stop() { quit_engine(link_.process()); }

}  // namespace match
