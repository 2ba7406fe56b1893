#include "engine/line_assembler.h"

#include <algorithm>

namespace {

constexpr std::string_view LINE_ENDS = std::string_view("\r\n", 2);

}  // namespace

std::vector<std::string> LineAssembler::assemble_lines(std::string_view chunk) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        const std::size_t end = chunk.find_first_of(LINE_ENDS, pos);
        const std::size_t stop = end == std::string_view::npos ? chunk.size() : end;
        // Bytes past the first max_tail of a line are dropped until its end arrives.
        const std::size_t room = max_tail_ - std::min(max_tail_, pending_.size());
        pending_.append(chunk.substr(pos, std::min(stop - pos, room)));
        if (end == std::string_view::npos) break;
        if (!pending_.empty() && pending_ != last_line_) {
            last_line_ = pending_;
            lines.push_back(std::move(pending_));
        }
        pending_.clear();
        pos = end + 1;
    }
    return lines;
}
