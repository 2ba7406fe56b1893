#include "uci/uci_client.h"

#include <utility>

#include "protocol/command.h"
#include "uci/uci_command.h"

namespace tornval::uci {

namespace {

// Reads are cut into slices this long so that the stop flag is seen soon.
constexpr int SLICE_MS = 10;
constexpr int QUIT_WAIT_MS = 200;
constexpr std::string_view ERROR_PREFIX = "error (uci engine): ";

bool starts_with_word(const std::string& line, std::string_view word) {
    return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
}

}  // namespace

UciClient::UciClient(std::string name, std::string path, std::vector<std::string> arguments, ReportSink report)
    : name_(std::move(name)), path_(std::move(path)), arguments_(std::move(arguments)), report_(std::move(report)) {}

bool UciClient::start(const std::atomic<bool>& stop) {
    if (process_.running()) return true;
    if (path_.empty()) {
        report_(std::string(ERROR_PREFIX) + "no UCI engine " + name_ +
                " beside tornval, in PATH or in /usr/games (install it, or give its path)");
        return false;
    }
    std::string error;
    if (!process_.start(path_, arguments_, error)) {
        report_(std::string(ERROR_PREFIX) + "cannot start " + path_ + ": " + error);
        return false;
    }
    options_.clear();
    knowledge_sent_ = 0;
    new_game_ = true;
    std::string engine_name = name_;
    send("uci");
    const bool answered = read_until(HANDSHAKE_MS, "uci with uciok", stop, [&](const std::string& line) {
        const std::vector<std::string> words = split_words(line);
        if (words.empty()) return false;
        if (words[0] == "option") {
            if (auto option = parse_option_line({words.begin() + 1, words.end()})) options_.push_back(*option);
        } else if (words.size() > 2 && words[0] == "id" && words[1] == "name") {
            engine_name = protocol::echo_text(line.substr(line.find("name") + 5));
        }
        return words[0] == "uciok";
    });
    if (!answered) {
        // An engine stopped halfway through its introduction starts afresh next time.
        process_.kill();
        return false;
    }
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
    if (!start(stop)) return {};
    if (knowledge_sent_ != request.knowledge) {
        for (const std::string& command : strength_commands(options_, request.knowledge)) send(command);
        knowledge_sent_ = request.knowledge;
    }
    if (new_game_) {
        send("ucinewgame");
        new_game_ = false;
    }
    if (!synchronise(stop)) return {};
    send(request.position);
    send("go movetime " + std::to_string(request.move_time_ms));

    const auto started = Clock::now();
    auto deadline = started + std::chrono::milliseconds(request.move_time_ms + LATE_MOVE_MS);
    bool stop_sent = false;
    std::string line;
    for (;;) {
        if (!stop_sent && (stop || Clock::now() >= deadline)) {
            send("stop");
            stop_sent = true;
            deadline = Clock::now() + std::chrono::milliseconds(STOP_GRACE_MS);
        } else if (stop_sent && Clock::now() >= deadline) {
            fail(path_ + " gave no move in time and was ended");
            return {};
        }
        const ChildProcess::Read read = process_.read_line(line, SLICE_MS);
        if (read == ChildProcess::Read::CLOSED) {
            lost();
            return {};
        }
        if (read != ChildProcess::Read::LINE || line.empty()) continue;
        if (starts_with_word(line, "bestmove")) {
            const std::vector<std::string> words = split_words(line);
            if (stop) return {};
            if (words.size() < 2) {
                report_(std::string(ERROR_PREFIX) + path_ + " answered bestmove without a move");
                return {};
            }
            return words[1];
        }
        if (info) info(line);
    }
}

bool UciClient::synchronise(const std::atomic<bool>& stop) {
    send("isready");
    return read_until(READY_MS, "isready with readyok", stop,
                      [](const std::string& line) { return starts_with_word(line, "readyok"); });
}

bool UciClient::read_until(int wait_ms, const std::string& awaited, const std::atomic<bool>& stop,
                           const std::function<bool(const std::string&)>& done) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    std::string line;
    while (!stop) {
        if (Clock::now() >= deadline) {
            fail(path_ + " did not answer " + awaited + " within " + std::to_string(wait_ms / 1000) + " s");
            return false;
        }
        const ChildProcess::Read read = process_.read_line(line, SLICE_MS);
        if (read == ChildProcess::Read::CLOSED) {
            lost();
            return false;
        }
        if (read == ChildProcess::Read::LINE && done(line)) return true;
    }
    return false;
}

void UciClient::fail(const std::string& what) {
    report_(std::string(ERROR_PREFIX) + what);
    process_.kill();
}

void UciClient::lost() {
    report_(std::string(ERROR_PREFIX) + path_ + " " + process_.finish(QUIT_WAIT_MS) +
            "; it starts again at the next move");
}

bool UciClient::send(const std::string& line) { return process_.write_line(line); }

void UciClient::end_at_exit() { process_.end_at_exit(QUIT_WAIT_MS); }

}  // namespace tornval::uci
