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

    // Writes one line and flushes it.
    void write_line(std::string_view line);

private:
    std::mutex mutex_;
    std::ostream& stream_;
};

}  // namespace tornval::protocol
