#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace process {

// How a stream of bytes is cut into lines.
struct LineRules {
    // LF: a line ends at a line feed, and one carriage return right before it
    // is dropped (any other stays in the line). CR_OR_LF: every carriage
    // return and every line feed ends a line, so CRLF also ends an empty one.
    enum class Ends { LF, CR_OR_LF };
    // What becomes of a line longer than max_line_bytes. CUT: its first
    // max_line_bytes are kept and the rest is dropped up to its end. MARK: its
    // bytes are dropped up to its end and it comes once, marked too long.
    enum class Overlong { CUT, MARK };

    static constexpr std::size_t DEFAULT_MAX_LINE_BYTES = 64 * 1024;

    Ends ends = Ends::LF;
    std::size_t max_line_bytes = DEFAULT_MAX_LINE_BYTES;
    Overlong overlong = Overlong::MARK;
    // Whether an unfinished last line counts as a line when the input ends.
    bool last_line_without_end = true;
};

// One line cut from the stream, without its line end.
struct Line {
    std::string text;  // empty for a line marked too long
    bool too_long = false;
};

// Cuts a byte stream that arrives in chunks of any size into lines. The line
// whose end has not arrived yet is kept for the next chunk, never more than
// max_line_bytes of it (one byte more with LF ends, for the carriage return
// that may come before the line feed), so that output which never ends a line
// cannot grow memory.
class LineBuffer {
public:
    explicit LineBuffer(LineRules rules = {}) : rules_(rules) {}

    // Takes the next chunk; the lines it completes wait for take().
    void append(std::string_view chunk);
    // Ends the input: an unfinished last line is a line when the rules say so,
    // else it is dropped.
    void finish();
    // The oldest complete line not taken yet; nothing when none waits.
    [[nodiscard]] std::optional<Line> take();

    // The line begun and not yet ended (as much of it as is kept).
    [[nodiscard]] const std::string& unfinished() const { return tail_; }
    [[nodiscard]] const LineRules& rules() const { return rules_; }

private:
    // Adds bytes of the current line, up to what the rules keep.
    void keep(std::string_view piece);
    // Ends the current line and queues it.
    void end_line();
    // How many bytes of the current line are kept before it counts as too long.
    [[nodiscard]] std::size_t room() const;

    LineRules rules_;
    std::string tail_;
    bool overflowed_ = false;  // the current line has lost bytes
    std::deque<Line> lines_;
};

}  // namespace process
