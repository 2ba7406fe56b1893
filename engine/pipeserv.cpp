#include "engine/pipeserv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Room asked for in the command pipe, so that the longest command fits whole
// even while earlier commands still wait there unread by the engine.
constexpr std::size_t COMMAND_PIPE_SIZE = 1 << 17;

}  // namespace

PipeServer::~PipeServer() {
    if (running_) release_engine();
    reap_finished();
}

void PipeServer::reset_server() {
    if (running_) release_engine();
    reap_finished();
}

bool PipeServer::start_engine(std::string_view path, const std::vector<std::string>& arguments,
                              const std::string& directory) {
    if (running_) {
        start_error_ = "an engine is running";
        return false;
    }
    reap_finished();
    if (path.size() > MAX_PATH_LENGTH || path.find('\0') != std::string_view::npos) {
        start_error_ = std::strerror(ENAMETOOLONG);
        return false;
    }
    write_buffer_.clear();
    program_path_.assign(path);

    // In a process group of its own, so that killing it ends the helpers it
    // starts too; its standard error shares the output, for the console.
    process::Launch launch;
    launch.program = program_path_;
    launch.arguments = arguments;
    launch.directory = directory;
    launch.standard_error = process::StandardError::MERGED;
    launch.own_process_group = true;
    launch.input_pipe_bytes = COMMAND_PIPE_SIZE;
    if (!engine_.start(launch, start_error_)) return false;
    start_error_.clear();
    pid_ = engine_.pid();
    running_ = true;
    return true;
}

std::string PipeServer::read_output() {
    reap_finished();
    if (!running_) return {};
    // Asked before the bytes are counted: once the engine has ended, all that
    // it wrote is already in the pipe.
    const bool ended = engine_.has_ended();
    const std::size_t waiting = engine_.bytes_waiting();
    if (waiting == 0) {
        if (ended) release_engine();
        return {};
    }
    return engine_.read_now(std::min(waiting, MAX_CHUNK));
}

bool PipeServer::write_command(std::string_view text) {
    write_buffer_.clear();
    if (!running_ || text.size() > MAX_COMMAND_LENGTH) return false;
    if (engine_.has_ended()) {
        // Its last output is still delivered by read_output, which then ends it.
        if (engine_.bytes_waiting() == 0) release_engine();
        return false;
    }
    // An engine that stops reading must not freeze the board: the write never
    // blocks, and a text the pipe cannot take whole is not started, so the
    // engine never gets half a command.
    if (!engine_.write_whole_now(text)) return false;
    write_buffer_.assign(text);
    return true;
}

void PipeServer::kill_engine() {
    // The whole group goes, so a helper the engine started cannot keep the
    // pipes open. An engine that has ended already is not signalled.
    if (running_ && !engine_.has_ended()) engine_.kill();
    if (running_) release_engine();
    reap_finished();
}

void PipeServer::release_engine() {
    if (const std::optional<pid_t> pid = engine_.release()) unreaped_.push_back(*pid);
    running_ = false;
}

void PipeServer::reap_finished() { std::erase_if(unreaped_, process::collect_if_ended); }
