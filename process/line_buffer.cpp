#include "process/line_buffer.h"

#include <algorithm>
#include <utility>

namespace process {

void LineBuffer::append(std::string_view chunk) {
    const std::string_view ends =
        rules_.ends == LineRules::Ends::LF ? std::string_view("\n") : std::string_view("\r\n", 2);
    while (!chunk.empty()) {
        const std::size_t end = chunk.find_first_of(ends);
        keep(chunk.substr(0, end));
        if (end == std::string_view::npos) return;
        end_line();
        chunk.remove_prefix(end + 1);
    }
}

void LineBuffer::finish() {
    if (!overflowed_ && tail_.empty()) return;
    if (rules_.last_line_without_end) {
        end_line();
    } else {
        tail_.clear();
        overflowed_ = false;
    }
}

std::optional<Line> LineBuffer::take() {
    if (lines_.empty()) return std::nullopt;
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::size_t LineBuffer::room() const {
    // With LF ends the carriage return of a CRLF may still be among the bytes.
    return rules_.max_line_bytes + (rules_.ends == LineRules::Ends::LF ? 1 : 0);
}

void LineBuffer::keep(std::string_view piece) {
    if (overflowed_ && rules_.overlong == LineRules::Overlong::MARK) return;
    const std::size_t left = room() - std::min(room(), tail_.size());
    if (piece.size() <= left) {
        tail_.append(piece);
        return;
    }
    overflowed_ = true;
    if (rules_.overlong == LineRules::Overlong::MARK) {
        tail_.clear();
    } else {
        tail_.append(piece.substr(0, left));
    }
}

void LineBuffer::end_line() {
    if (!overflowed_ && rules_.ends == LineRules::Ends::LF && !tail_.empty() && tail_.back() == '\r') {
        tail_.pop_back();
    }
    overflowed_ = overflowed_ || tail_.size() > rules_.max_line_bytes;
    Line line;
    if (overflowed_ && rules_.overlong == LineRules::Overlong::MARK) {
        line.too_long = true;
    } else {
        tail_.resize(std::min(tail_.size(), rules_.max_line_bytes));
        line.text = std::move(tail_);
    }
    lines_.push_back(std::move(line));
    tail_.clear();
    overflowed_ = false;
}

}  // namespace process
