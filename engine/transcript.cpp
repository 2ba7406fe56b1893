#include "engine/transcript.h"

#include "engine/protocol.h"

namespace {

// The newest index at or below from whose line satisfies test, walking back.
template <typename Test>
std::optional<std::size_t> newest_matching(const std::deque<std::string>& lines, std::size_t end, Test test) {
    for (std::size_t i = end; i > 0; --i) {
        if (test(lines[i - 1])) return i - 1;
    }
    return std::nullopt;
}

// Keeps a cached newest index right after the line at index became line.
template <typename Test>
void update_newest(std::optional<std::size_t>& newest, const std::deque<std::string>& lines, std::size_t index,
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

void Transcript::add(std::string&& line) {
    const std::size_t index = lines_.size();
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    if (position_test(lines_[index])) newest_position_ = index;
    if (status_test(lines_[index])) newest_status_ = index;
}

void Transcript::append(std::string line) {
    add(std::move(line));
    if (observer_.appended) observer_.appended(lines_.size() - 1, 1);
    drop_oldest();
}

void Transcript::append_lines(std::vector<std::string> lines) {
    if (lines.empty()) return;
    const std::size_t first = lines_.size();
    for (std::string& line : lines) add(std::move(line));
    if (observer_.appended) observer_.appended(first, lines_.size() - first);
    drop_oldest();
}

void Transcript::drop_oldest() {
    std::size_t count = 0;
    std::size_t bytes = bytes_;
    while (lines_.size() - count > 1 && (lines_.size() - count > max_lines_ || bytes > max_bytes_)) {
        bytes -= lines_[count].size();
        ++count;
    }
    if (count == 0) return;
    if (observer_.dropping) observer_.dropping(count);
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
    bytes_ = bytes;
    // A newest line that went leaves no older one of its kind behind.
    for (std::optional<std::size_t>* newest : {&newest_position_, &newest_status_}) {
        if (*newest && **newest < count)
            newest->reset();
        else if (*newest)
            **newest -= count;
    }
    if (observer_.dropped) observer_.dropped();
}

void Transcript::replace(std::size_t index, std::string line) {
    if (index >= lines_.size()) return;
    bytes_ = bytes_ - lines_[index].size() + line.size();
    lines_[index] = std::move(line);
    update_newest(newest_position_, lines_, index, position_test);
    update_newest(newest_status_, lines_, index, status_test);
    if (observer_.replaced) observer_.replaced(index);
    drop_oldest();
}

void Transcript::clear() {
    lines_.clear();
    bytes_ = 0;
    newest_position_.reset();
    newest_status_.reset();
    if (observer_.cleared) observer_.cleared();
}

void Transcript::assign(std::vector<std::string> lines) {
    lines_.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    bytes_ = 0;
    for (const std::string& line : lines_) bytes_ += line.size();
    newest_position_ = newest_matching(lines_, lines_.size(), position_test);
    newest_status_ = newest_matching(lines_, lines_.size(), status_test);
    if (observer_.cleared) observer_.cleared();
    if (observer_.appended && !lines_.empty()) observer_.appended(0, lines_.size());
    drop_oldest();
}
