#include "protocol/line_reader.h"

#include <utility>

namespace tornval::protocol {

LineReader::LineReader(Sink sink, std::size_t max_line_bytes)
    : sink_(std::move(sink)), max_line_bytes_(max_line_bytes) {}

void LineReader::feed(std::string_view chunk) {
    while (!chunk.empty()) {
        const std::size_t newline = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, newline);
        if (!too_long_) {
            // The CR of a CRLF may still be pending, so allow one byte over the cap.
            if (line_.size() + piece.size() > max_line_bytes_ + 1) {
                too_long_ = true;
                line_.clear();
            } else {
                line_.append(piece);
            }
        }
        if (newline == std::string_view::npos) {
            return;
        }
        end_line();
        chunk.remove_prefix(newline + 1);
    }
}

void LineReader::finish() {
    if (too_long_ || !line_.empty()) {
        end_line();
    }
}

void LineReader::end_line() {
    if (!too_long_ && !line_.empty() && line_.back() == '\r') {
        line_.pop_back();
    }
    if (!too_long_ && line_.size() > max_line_bytes_) {
        too_long_ = true;
    }
    if (too_long_) {
        sink_({}, true);
    } else {
        sink_(line_, false);
    }
    line_.clear();
    too_long_ = false;
}

}  // namespace tornval::protocol
