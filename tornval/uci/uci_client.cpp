#include "uci/uci_client.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "protocol/command.h"
#include "uci/engine_options.h"
#include "uci/uci_info_line.h"

namespace tornval::uci {

namespace {

constexpr int QUIT_WAIT_MS = 200;
constexpr std::string_view ERROR_PREFIX = "error (uci engine): ";

}  // namespace

UciClient::UciClient(std::string name, std::string path, std::vector<std::string> arguments, ReportSink report)
    : name_(std::move(name)), path_(std::move(path)), arguments_(std::move(arguments)), report_(std::move(report)) {}

bool UciClient::start(const std::atomic<bool>& stop) {
    if (link_.process().running()) return true;
    if (path_.empty()) {
        report_(std::string(ERROR_PREFIX) + "no UCI engine " + name_ +
                " beside tornval, in PATH or in /usr/games (install it, or give its path)");
        return false;
    }
    // The engine's standard error joins its output, so that what it says
    // about a failure reaches the console.
    // The engine runs in its own folder, where it may keep its files
    // (networks, books), whatever folder tornval runs in.
    process::Launch launch;
    std::error_code no_absolute_path;
    const std::filesystem::path program = std::filesystem::absolute(path_, no_absolute_path);
    launch.program = no_absolute_path ? path_ : program.string();
    if (!no_absolute_path) launch.directory = program.parent_path().string();
    launch.arguments = arguments_;
    launch.standard_error = process::StandardError::MERGED;
    std::string error;
    if (!link_.process().start(launch, error)) {
        report_(std::string(ERROR_PREFIX) + "cannot start " + path_ + ": " + error);
        return false;
    }
    knowledge_sent_ = 0;
    new_game_ = true;
    show("uci");
    if (!answered(link_.introduce(std::chrono::milliseconds(HANDSHAKE_MS), &stop), "uci with uciok", HANDSHAKE_MS)) {
        // An engine stopped halfway through its introduction starts afresh next time.
        link_.process().kill();
        return false;
    }
    const std::string engine_name = link_.engine_name().empty() ? name_ : protocol::echo_text(link_.engine_name());
    report_("# uci engine: " + engine_name + " (" + path_ + ")");
    const std::lock_guard lock(id_name_mutex_);
    id_name_ = engine_name;
    return true;
}

std::string UciClient::engine_name() const {
    const std::lock_guard lock(id_name_mutex_);
    return id_name_.empty() ? name_ : id_name_;
}

std::string UciClient::best_move(const SearchRequest& request, const std::atomic<bool>& stop, const InfoSink& info) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(request.move_time_ms);
    SearchRequest attempt = request;
    for (int deaths = 0;;) {
        std::string move = try_best_move(attempt, stop, info);
        if (!died_ || stop) return move;
        if (++deaths == DEATHS_IN_A_ROW) {
            report_(std::string(ERROR_PREFIX) + path_ + " ended " + std::to_string(DEATHS_IN_A_ROW) +
                    " times in a row and is not started again for this move (Game > Go tries again)");
            return {};
        }
        // The time this move had left, so that a restart does not make the move late.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        attempt.move_time_ms = std::max(static_cast<int>(left), LEAST_RETRY_MS);
        report_("# starting " + path_ + " again; the game and the options go to it anew");
    }
}

std::string UciClient::try_best_move(const SearchRequest& request, const std::atomic<bool>& stop,
                                     const InfoSink& info) {
    died_ = false;
    if (!start(stop)) return {};
    if (knowledge_sent_ != request.knowledge || elo_sent_ != request.elo) {
        const std::vector<std::string> commands = request.elo ? elo_strength_commands(link_.options(), *request.elo)
                                                              : strength_commands(link_.options(), request.knowledge);
        for (const std::string& command : commands) send(command);
        knowledge_sent_ = request.knowledge;
        elo_sent_ = request.elo;
    }
    if (new_game_) {
        send("ucinewgame");
        new_game_ = false;
    }
    if (!synchronise(stop)) return {};
    const std::string go = "go movetime " + std::to_string(request.move_time_ms);
    show(request.position);
    show(go);
    link_.go(request.position, go);
    const uci_link::UciEngineLink::LineSink shown_info = [&info](const std::string& line) {
        if (!info) return;
        if (std::optional<SearchInfo> shown = shown_thinking(line)) info(*shown);
    };

    // Asked to stop, or late, the engine gets "stop" and a little longer to move.
    std::string move;
    const auto deadline = Clock::now() + std::chrono::milliseconds(request.move_time_ms + LATE_MOVE_MS);
    Wait wait = link_.read_best_move(deadline, shown_info, move, &stop);
    if (wait == Wait::STOPPED || wait == Wait::TIMEOUT) {
        send("stop");
        wait = link_.read_best_move(Clock::now() + std::chrono::milliseconds(STOP_GRACE_MS), shown_info, move);
    }
    if (wait == Wait::CLOSED) {
        lost();
        return {};
    }
    if (wait != Wait::ANSWERED) {
        fail(path_ + " gave no move in time and was ended");
        return {};
    }
    if (stop) return {};
    if (move.empty()) {
        report_(std::string(ERROR_PREFIX) + path_ + " answered bestmove without a move");
        return {};
    }
    return move;
}

bool UciClient::synchronise(const std::atomic<bool>& stop) {
    show("isready");
    return answered(link_.synchronise(std::chrono::milliseconds(READY_MS), &stop), "isready with readyok", READY_MS);
}

bool UciClient::answered(Wait wait, const std::string& awaited, int wait_ms) {
    switch (wait) {
    case Wait::ANSWERED: return true;
    case Wait::TIMEOUT:
        fail(path_ + " did not answer " + awaited + " within " + std::to_string(wait_ms / 1000) + " s");
        return false;
    case Wait::CLOSED: lost(); return false;
    case Wait::STOPPED: return false;
    }
    return false;
}

void UciClient::fail(const std::string& what) {
    report_(std::string(ERROR_PREFIX) + what);
    link_.process().kill();
}

void UciClient::lost() {
    report_(std::string(ERROR_PREFIX) + path_ + " " + link_.process().finish(std::chrono::milliseconds(QUIT_WAIT_MS)));
    died_ = true;
}

bool UciClient::send(const std::string& line) {
    show(line);
    return link_.send(line);
}

void UciClient::show(const std::string& command) {
    // Whole, since the position is what the user wants to see; an option's
    // name comes from the engine and may hold control bytes.
    std::string shown = "# > " + command;
    std::ranges::replace_if(
        shown, [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    report_(shown);
}

void UciClient::end_at_exit() { link_.process().ask_to_end("quit", std::chrono::milliseconds(QUIT_WAIT_MS)); }

}  // namespace tornval::uci
