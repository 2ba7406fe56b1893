#include "engine/transcript.h"

#include "engine/protocol.h"

namespace {

// The newest index at or below from whose line satisfies test, walking back.
template <typename Test>
std::optional<std::size_t> newest_matching(const std::vector<std::string>& lines, std::size_t end, Test test) {
    for (std::size_t i = end; i > 0; --i) {
        if (test(lines[i - 1])) return i - 1;
    }
    return std::nullopt;
}

// Keeps a cached newest index right after the line at index became line.
template <typename Test>
void update_newest(std::optional<std::size_t>& newest, const std::vector<std::string>& lines, std::size_t index,
                   Test test) {
    const bool matches = test(lines[index]);
    if (matches && (!newest || *newest < index)) {
        newest = index;
    } else if (!matches && newest && *newest == index) {
        newest = newest_matching(lines, index, test);
    }
}

bool position_test(const std::string& line) { return protocol::is_position_line(line); }
bool status_test(const std::string& line) { return protocol::is_status_line(line); }

}  // namespace

void Transcript::append(std::string line) {
    const std::size_t index = lines_.size();
    lines_.push_back(std::move(line));
    if (position_test(lines_[index])) newest_position_ = index;
    if (status_test(lines_[index])) newest_status_ = index;
    if (observer_.appended) observer_.appended(index, 1);
}

void Transcript::append_lines(std::vector<std::string> lines) {
    if (lines.empty()) return;
    const std::size_t first = lines_.size();
    lines_.reserve(first + lines.size());
    for (std::string& line : lines) {
        const std::size_t index = lines_.size();
        lines_.push_back(std::move(line));
        if (position_test(lines_[index])) newest_position_ = index;
        if (status_test(lines_[index])) newest_status_ = index;
    }
    if (observer_.appended) observer_.appended(first, lines_.size() - first);
}

void Transcript::replace(std::size_t index, std::string line) {
    if (index >= lines_.size()) return;
    lines_[index] = std::move(line);
    update_newest(newest_position_, lines_, index, position_test);
    update_newest(newest_status_, lines_, index, status_test);
    if (observer_.replaced) observer_.replaced(index);
}

void Transcript::clear() {
    lines_.clear();
    newest_position_.reset();
    newest_status_.reset();
    if (observer_.cleared) observer_.cleared();
}

void Transcript::rescan() {
    newest_position_ = newest_matching(lines_, lines_.size(), position_test);
    newest_status_ = newest_matching(lines_, lines_.size(), status_test);
}

void Transcript::assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    rescan();
    if (observer_.cleared) observer_.cleared();
    if (observer_.appended && !lines_.empty()) observer_.appended(0, lines_.size());
}
