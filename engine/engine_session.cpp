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
    connect(reading_, &QTimer::timeout, this, [this] {
        read_output();
        emit read_tick();
    });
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
    started_folder_ = program_folder_;
    started_name_ = program_name_;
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
        recognition_.settle();
        return;
    }
    transcript_.append("# " + tried_path_ + " is a UCI engine: it plays through " + bridge_program_);
    // The bridge is tornval and runs in tornval's folder, keeping its saved
    // games where tornval does, so that the last game carries over between
    // tornval and a UCI engine; it starts the UCI engine in the engine's own
    // folder.
    const std::string bridge_folder = fs::path(bridge_program_).parent_path().string();
    const std::string directory =
        bridge_folder.empty() || unusable_folder_reason(bridge_folder) ? std::string() : bridge_folder;
    if (!pipe_server_.start_engine(bridge_program_, {"--uci-engine", tried_path_}, directory)) {
        transcript_.append("error (no bridge): " + bridge_program_ +
                           " cannot be started: " + pipe_server_.start_error());
        recognition_.settle();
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
    const EngineRecognition::Kind kind_before = recognition_.kind();
    const std::string chunk = pipe_server_.read_output();
    if (!chunk.empty()) {
        EngineRecognition::Step step = EngineRecognition::Step::NONE;
        std::vector<std::string> lines;
        if (recognition_.watching()) {
            // A program not yet known is judged by every line it writes,
            // repeats too: its first answer may equal the last line of the
            // program before it.
            for (LineAssembler::Line& line : assembler_.assemble_every_line(chunk)) {
                const bool answering_uci = recognition_.probing();
                if (step == EngineRecognition::Step::NONE) step = recognition_.line(line.text, now_ms());
                if (!line.kept) continue;
                // A program asked "uci" answers in UCI, up to its "uciok": comments, out of the status bar.
                if (answering_uci || recognition_.probing()) line.text = "# " + line.text;
                lines.push_back(std::move(line.text));
            }
        } else {
            lines = assembler_.assemble_lines(chunk);
        }
        append_engine_lines(std::move(lines));
        if (step == EngineRecognition::Step::NONE) step = recognition_.wrote(chunk.size(), now_ms());
        take_step(step);
    }
    take_step(recognition_.tick(now_ms()));
    if (was_running && !pipe_server_.running()) emit engine_ended();
    report_kind(kind_before);
}

void EngineSession::report_kind(EngineRecognition::Kind before) {
    const EngineRecognition::Kind now = recognition_.kind();
    if (now == before) return;
    const QString folder = QString::fromStdString(started_folder_);
    const QString name = QString::fromStdString(started_name_);
    if (recognition_.answered())
        emit engine_answered(folder, name);
    else if (now == EngineRecognition::Kind::NOT_AN_ENGINE)
        emit not_an_engine(folder, name);
}

void EngineSession::add_engine_lines(std::vector<std::string> lines) {
    EngineRecognition::Step step = EngineRecognition::Step::NONE;
    for (std::string& line : lines) {
        const bool answering_uci = recognition_.probing();
        if (step == EngineRecognition::Step::NONE) step = recognition_.line(line, now_ms());
        if (answering_uci || recognition_.probing()) line = "# " + line;
    }
    append_engine_lines(std::move(lines));
    take_step(step);
}

void EngineSession::append_engine_lines(std::vector<std::string> lines) {
    if (lines.empty()) return;
    std::vector<engine_reply::Reply> replies;
    replies.reserve(lines.size());
    for (const std::string& line : lines) {
        // Each line is classified here, once, for the transcript and every listener.
        replies.push_back(engine_reply::classify(line));
        if (const std::optional<bool> plays = replies.back().bridged_engine_plays) bridged_engine_down_ = !*plays;
    }
    const std::size_t count = lines.size();
    // A chunk's lines go in as one insertion, so a flooding engine
    // costs a view one update per reading rather than one per line.
    transcript_.append_classified(std::move(lines), replies);
    // Counted from the end: the oldest lines may have gone meanwhile.
    const std::size_t first = transcript_.size() >= count ? transcript_.size() - count : 0;
    emit lines_arrived(first, transcript_.size() - first);
    emit replies_arrived(replies);
}
