#pragma once

#include <functional>
#include <mutex>
#include <ostream>
#include <string_view>

namespace tornval::protocol {

// The engine's standard output as whole lines: each line is written with its
// line feed and flushed at once, under one lock, so lines of the search
// thread and of the command handler never interleave. Control characters in
// a line become '?', so no line can break into two or carry a CR.
class Output {
public:
    // Receives each line, without its line feed.
    using LineSink = std::function<void(std::string_view line)>;

    explicit Output(std::ostream& stream);
    // Hands every line to sink instead, under the same lock (a capture of
    // what the engine says, for a test that drives it in the process).
    explicit Output(LineSink sink);

    // Writes one line and flushes it; nothing once closed.
    void write_line(std::string_view line);
    // Flushes the stream and writes nothing more: the engine is ending, and
    // a search thread still at work must not write while it goes.
    void close();

private:
    std::mutex mutex_;
    bool closed_ = false;
    std::ostream* stream_ = nullptr;
    LineSink sink_;
};

}  // namespace tornval::protocol
