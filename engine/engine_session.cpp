#include "engine/engine_session.h"

#include <QTimer>
#include <filesystem>
#include <optional>

#include "engine/protocol.h"

namespace {

namespace fs = std::filesystem;

// Makes a folder current for the length of one operation and puts the old
// one back when it ends, also when the change failed.
class FolderChange {
public:
    explicit FolderChange(const std::string& folder) : previous_(fs::current_path(error_)) {
        fs::current_path(folder, error_);
    }
    ~FolderChange() {
        std::error_code ignored;
        if (!previous_.empty()) fs::current_path(previous_, ignored);
    }
    FolderChange(const FolderChange&) = delete;
    FolderChange& operator=(const FolderChange&) = delete;
    [[nodiscard]] bool changed() const { return !error_; }
    // The system's reason when the change failed.
    [[nodiscard]] std::string reason() const { return error_.message(); }

private:
    std::error_code error_;
    fs::path previous_;
};

}  // namespace

EngineSession::EngineSession(QObject* parent) : QObject(parent), reading_(new QTimer(this)) {
    reading_->setInterval(READ_PERIOD_MS);
    connect(reading_, &QTimer::timeout, this, &EngineSession::read_output);
    reading_->start();
}

EngineSession::~EngineSession() = default;

bool EngineSession::start(const std::function<void(const std::string& reason)>& folder_unusable) {
    std::optional<FolderChange> change;
    bool in_own_folder = true;
    if (!program_folder_.empty()) {
        change.emplace(program_folder_);
        in_own_folder = change->changed();
        if (!in_own_folder && folder_unusable) folder_unusable(change->reason());
    }
    std::error_code ignored;
    tried_path_ = (fs::current_path(ignored) / program_name_).lexically_normal().string();
    const bool started = pipe_server_.start_engine(program_name_);
    change.reset();
    emit start_tried(QString::fromStdString(program_folder_), QString::fromStdString(program_name_),
                     started && in_own_folder);
    return started;
}

void EngineSession::reset() { pipe_server_.reset_server(); }

bool EngineSession::send(std::string_view text) {
    std::optional<FolderChange> change;
    if (!program_folder_.empty()) {
        change.emplace(program_folder_);
        if (!change->changed()) transcript_.append(std::string(protocol::ERROR_SET_DIR) + program_folder_);
    }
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
    pipe_server_.kill_engine();
}

void EngineSession::read_output() {
    const bool was_running = pipe_server_.running();
    const std::string chunk = pipe_server_.read_output();
    if (!chunk.empty()) {
        std::vector<std::string> lines = assembler_.assemble_lines(chunk);
        if (!lines.empty()) {
            const std::size_t count = lines.size();
            // A chunk's lines go in as one insertion, so a flooding engine
            // costs a view one update per reading rather than one per line.
            transcript_.append_lines(std::move(lines));
            // Counted from the end: the oldest lines may have gone meanwhile.
            emit lines_arrived(transcript_.size() - count, count);
        }
    }
    if (was_running && !pipe_server_.running()) emit engine_ended();
}
