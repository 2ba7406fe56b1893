#pragma once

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
    explicit Output(std::ostream& stream);

    // Writes one line and flushes it; nothing once closed.
    void write_line(std::string_view line);
    // Flushes the stream and writes nothing more: the engine is ending, and
    // a search thread still at work must not write while it goes.
    void close();

private:
    std::mutex mutex_;
    bool closed_ = false;
    std::ostream& stream_;
};

}  // namespace tornval::protocol
