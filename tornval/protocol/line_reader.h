#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "process/line_buffer.h"

namespace tornval::protocol {

// Cuts a byte stream into command lines. A line ends at LF; one CR before
// the LF is dropped. A line longer than the cap is not kept: its bytes are
// discarded up to its LF and it is reported once as too long, so that no
// input can make the reader hold more than the cap in memory.
class LineReader {
public:
    static constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;

    // Receives each complete line, or an empty text with too_long set.
    using Sink = std::function<void(std::string_view line, bool too_long)>;

    explicit LineReader(Sink sink, std::size_t max_line_bytes = MAX_LINE_BYTES);

    // Takes the next chunk of input, in whatever pieces it arrives.
    void feed(std::string_view chunk);
    // Ends the input: an unterminated last line still counts as a line.
    void finish();

private:
    // Hands every complete line to the sink.
    void deliver();

    Sink sink_;
    process::LineBuffer lines_;
};

}  // namespace tornval::protocol
