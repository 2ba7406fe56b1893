#include "protocol/line_reader.h"

#include <optional>
#include <utility>

namespace tornval::protocol {

// A line ends at LF, one CR before it is dropped, an over-long line is
// reported, and an unterminated last line still counts.
LineReader::LineReader(Sink sink, std::size_t max_line_bytes)
    : sink_(std::move(sink)),
      lines_({.ends = process::LineRules::Ends::LF,
              .max_line_bytes = max_line_bytes,
              .overlong = process::LineRules::Overlong::MARK,
              .last_line_without_end = true}) {}

void LineReader::feed(std::string_view chunk) {
    lines_.append(chunk);
    deliver();
}

void LineReader::finish() {
    lines_.finish();
    deliver();
}

void LineReader::deliver() {
    while (std::optional<process::Line> line = lines_.take()) sink_(line->text, line->too_long);
}

}  // namespace tornval::protocol
