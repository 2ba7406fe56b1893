#include "protocol/line_reader.h"

#include <optional>
#include <utility>

namespace tornval::protocol {

namespace {

// A line ends at LF, one CR before it is dropped, an over-long line is
// reported, and an unterminated last line still counts.
process::LineRules command_rules(std::size_t max_line_bytes) {
    process::LineRules rules;
    rules.ends = process::LineRules::Ends::LF;
    rules.max_line_bytes = max_line_bytes;
    rules.overlong = process::LineRules::Overlong::MARK;
    rules.last_line_without_end = true;
    return rules;
}

}  // namespace

LineReader::LineReader(Sink sink, std::size_t max_line_bytes)
    : sink_(std::move(sink)), lines_(command_rules(max_line_bytes)) {}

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
