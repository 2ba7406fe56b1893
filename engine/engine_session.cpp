#include "engine/engine_session.h"

#include <QTimer>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/protocol.h"

namespace {

namespace fs = std::filesystem;

// Why the folder cannot be a program's working directory (it is missing, no
// folder, or may not be searched), in the system's words; nothing when it can.
// Asked without entering it: this process's own current folder never changes.
std::optional<std::string> unusable_folder_reason(const std::string& folder) {
    struct stat status {};
    int error = 0;
    if (::stat(folder.c_str(), &status) != 0)
        error = errno;
    else if (!S_ISDIR(status.st_mode))
        error = ENOTDIR;
    else if (::access(folder.c_str(), X_OK) != 0)
        error = errno;
    if (error == 0) return std::nullopt;
    return std::error_code(error, std::generic_category()).message();
}

// The full path of a program named in a folder (empty: the current one), as
// the folder is reached with its links followed.
std::string full_path(const std::string& folder, const std::string& name) {
    std::error_code ignored;
    fs::path base = folder.empty() ? fs::current_path(ignored) : fs::canonical(folder, ignored);
    if (base.empty()) base = fs::absolute(folder, ignored);
    return (base / name).lexically_normal().string();
}

}  // namespace

EngineSession::EngineSession(QObject* parent) : QObject(parent), reading_(new QTimer(this)) {
    reading_->setInterval(READ_PERIOD_MS);
    connect(reading_, &QTimer::timeout, this, &EngineSession::read_output);
    reading_->start();
}

EngineSession::~EngineSession() = default;

bool EngineSession::start(const std::function<void(const std::string& reason)>& folder_unusable) {
    // The engine runs in its own folder; one that cannot be entered is
    // reported and the start is tried from the current folder.
    std::string directory;
    bool in_own_folder = true;
    if (!program_folder_.empty()) {
        if (const std::optional<std::string> reason = unusable_folder_reason(program_folder_)) {
            in_own_folder = false;
            if (folder_unusable) folder_unusable(*reason);
        } else {
            directory = program_folder_;
        }
    }
    tried_path_ = full_path(directory, program_name_);
    bridged_engine_down_ = false;
    // The name resolves in the folder the child starts in, and is its argv[0].
    const bool started = pipe_server_.start_engine(program_name_, {}, directory);
    if (started)
        recognition_.started(now_ms());
    else
        recognition_.settle();
    emit start_tried(QString::fromStdString(program_folder_), QString::fromStdString(program_name_),
                     started && in_own_folder);
    return started;
}

std::int64_t EngineSession::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EngineSession::take_step(EngineRecognition::Step step) {
    switch (step) {
    case EngineRecognition::Step::NONE: return;
    case EngineRecognition::Step::SEND_UCI: (void)send(EngineRecognition::UCI); return;
    case EngineRecognition::Step::START_BRIDGE: start_bridge(); return;
    case EngineRecognition::Step::GIVE_UP:
        transcript_.append(recognition_.error_line(tried_path_));
        pipe_server_.kill_engine();
        return;
    }
}

void EngineSession::start_bridge() {
    pipe_server_.kill_engine();
    if (bridge_program_.empty() || !fs::exists(bridge_program_)) {
        transcript_.append("error (no bridge): " + tried_path_ + " is a UCI engine, but tornval, which plays it, " +
                           "is not beside marlivant (" + bridge_program_ + ")");
        return;
    }
    transcript_.append("# " + tried_path_ + " is a UCI engine: it plays through " + bridge_program_);
    // The bridge runs where the engine would have: in the engine's folder when it can be entered.
    const std::string directory =
        program_folder_.empty() || unusable_folder_reason(program_folder_) ? std::string() : program_folder_;
    if (!pipe_server_.start_engine(bridge_program_, {"--uci-engine", tried_path_}, directory)) {
        transcript_.append("error (no bridge): " + bridge_program_ +
                           " cannot be started: " + pipe_server_.start_error());
        return;
    }
    (void)send(protocol::HANDSHAKE);
    for (const std::string& command : recognition_.sent_commands()) (void)send(command);
}

void EngineSession::reset() {
    recognition_.settle();
    pipe_server_.reset_server();
}

bool EngineSession::send(std::string_view text) {
    if (!program_folder_.empty() && unusable_folder_reason(program_folder_))
        transcript_.append(std::string(protocol::ERROR_SET_DIR) + program_folder_);
    recognition_.sent(text);
    const bool written = pipe_server_.write_command(std::string(text) + "\n");
    if (written)
        transcript_.append(std::string(protocol::ECHO_PREFIX) + pipe_server_.write_buffer());
    else
        transcript_.append(std::string(protocol::ERROR_WRITE));
    emit command_sent(QString::fromStdString(std::string(text)), written);
    return written;
}

void EngineSession::kill() {
    transcript_.append(std::string(protocol::KILL_LINE));
    recognition_.settle();
    pipe_server_.kill_engine();
}

void EngineSession::read_output() {
    const bool was_running = pipe_server_.running();
    const std::string chunk = pipe_server_.read_output();
    if (!chunk.empty()) {
        std::vector<std::string> lines = assembler_.assemble_lines(chunk);
        EngineRecognition::Step step = EngineRecognition::Step::NONE;
        for (std::string& line : lines) {
            if (const std::optional<bool> plays = protocol::bridged_engine_plays(line)) bridged_engine_down_ = !*plays;
            const bool answering_uci = recognition_.probing();
            if (step == EngineRecognition::Step::NONE) step = recognition_.line(line, now_ms());
            // A program asked "uci" answers in UCI, up to its "uciok": comments, out of the status bar.
            if (answering_uci || recognition_.probing()) line = "# " + line;
        }
        if (!lines.empty()) {
            const std::size_t count = lines.size();
            // A chunk's lines go in as one insertion, so a flooding engine
            // costs a view one update per reading rather than one per line.
            transcript_.append_lines(std::move(lines));
            // Counted from the end: the oldest lines may have gone meanwhile.
            emit lines_arrived(transcript_.size() - count, count);
        }
        take_step(step);
    }
    take_step(recognition_.tick(now_ms()));
    if (was_running && !pipe_server_.running()) emit engine_ended();
}
