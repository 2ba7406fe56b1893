#include "uci_engine.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace match {

namespace {

constexpr std::chrono::milliseconds START_WAIT{10000};
constexpr std::chrono::milliseconds READY_WAIT{10000};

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
    if (!process_.start(engine_setup().command, engine_setup().directory, error)) {
        return false;
    }
    process_.write_line("uci");
    if (!wait_for("uciok", START_WAIT)) {
        error = engine_setup().name + " did not answer uci with uciok";
        stop();
        return false;
    }
    for (const auto& [name, value] : engine_setup().options) {
        process_.write_line("setoption name " + name + " value " + value);
    }
    process_.write_line("isready");
    if (!wait_for("readyok", READY_WAIT)) {
        error = engine_setup().name + " did not answer isready";
        stop();
        return false;
    }
    return true;
}

bool UciEngine::new_game(const std::string& start_position, std::string& error) {
    start_position_ = start_position;
    process_.write_line("ucinewgame");
    process_.write_line("isready");
    if (!wait_for("readyok", READY_WAIT)) {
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
    process_.write_line(position);
    const auto started = Clock::now();
    if (!process_.write_line(uci_go_command(control, clocks))) {
        reply.failure = "the engine has gone";
        return reply;
    }
    const auto deadline = move_deadline(started, control, clocks, side);
    while (const std::optional<std::string> line = process_.read_line(deadline)) {
        if (const std::optional<int> score = uci_score(*line)) {
            reply.score = score;
        } else if (line->rfind("bestmove", 0) == 0) {
            reply.elapsed_ms = milliseconds_since(started);
            std::istringstream words(*line);
            std::string keyword;
            std::string move;
            words >> keyword >> move;
            if (move.empty() || move == "(none)" || move == "0000") {
                reply.failure = "bestmove without a move";
            } else {
                reply.moves.push_back(move);
            }
            return reply;
        }
    }
    reply.elapsed_ms = milliseconds_since(started);
    reply.failure = process_.ended() ? "the engine ended" : "no bestmove in time";
    return reply;
}

void UciEngine::stop() { quit_engine(process_); }

bool UciEngine::wait_for(std::string_view prefix, std::chrono::milliseconds wait) {
    return process_.read_until(prefix, Clock::now() + wait).has_value();
}

}  // namespace match
