#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "process/line_buffer.h"

// Turns chunks of engine output into transcript lines: splits at every CR and
// LF, drops empty lines and a line equal to the last one appended. A line
// whose end has not arrived yet is kept for the next chunk, so a line split
// across chunks is joined. A line keeps at most its first max_tail bytes; the
// rest of an over-long line is dropped until its end arrives, so output that
// never ends a line cannot grow memory.
class LineAssembler {
public:
    // The longest line kept; longer lines lose their bytes past this length.
    static constexpr std::size_t DEFAULT_MAX_TAIL = 65536;

    explicit LineAssembler(std::size_t max_tail = DEFAULT_MAX_TAIL);

    // Returns the lines of this chunk to append, in order, and updates last_line.
    [[nodiscard]] std::vector<std::string> assemble_lines(std::string_view chunk);

    // A line of a chunk, and whether it is appended (not a repeat of the last one).
    struct Line {
        std::string text;
        bool kept = true;
    };
    // The same, with the repeats that are not appended among them, for a
    // reader that must see every line the engine wrote.
    [[nodiscard]] std::vector<Line> assemble_every_line(std::string_view chunk);

    // The engine line appended last; " " before any.
    [[nodiscard]] const std::string& last_line() const { return last_line_; }
    // The unfinished line carried to the next chunk.
    [[nodiscard]] const std::string& pending() const { return lines_.unfinished(); }

private:
    process::LineBuffer lines_;
    std::string last_line_ = " ";
};
