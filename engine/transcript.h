#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The console's lines, oldest first. Besides the lines it keeps the index of
// the newest position reply and the newest status line, updated as lines are
// appended, replaced and cleared, so that readers find them without walking.
// It keeps at most max_lines lines and max_bytes bytes of text: beyond them
// the oldest lines go, so an engine that floods its output cannot use up
// the memory.
class Transcript {
public:
    static constexpr std::size_t DEFAULT_MAX_LINES = 200'000;
    static constexpr std::size_t DEFAULT_MAX_BYTES = 32 << 20;

    struct Observer {
        std::function<void(std::size_t first, std::size_t count)> appended;
        std::function<void(std::size_t index)> replaced;
        std::function<void()> cleared;
        // The count oldest lines are about to go, and have gone.
        std::function<void(std::size_t count)> dropping;
        std::function<void()> dropped;
    };

    explicit Transcript(std::size_t max_lines = DEFAULT_MAX_LINES, std::size_t max_bytes = DEFAULT_MAX_BYTES)
        : max_lines_(max_lines), max_bytes_(max_bytes) {}

    void append(std::string line);
    // Appends several lines at once and reports them as one appended range.
    void append_lines(std::vector<std::string> lines);
    // Replaces one line; an index past the end is ignored.
    void replace(std::size_t index, std::string line);
    // Replaces every line (the memo edited as a whole): cleared, then appended.
    void assign(std::vector<std::string> lines);
    void clear();

    [[nodiscard]] std::size_t size() const { return lines_.size(); }
    [[nodiscard]] const std::string& line(std::size_t index) const { return lines_[index]; }
    [[nodiscard]] const std::deque<std::string>& lines() const { return lines_; }
    // The bytes of text the lines hold.
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

    // The same answers as walking from the newest line back to the oldest.
    [[nodiscard]] std::optional<std::size_t> newest_position_line() const { return newest_position_; }
    [[nodiscard]] std::optional<std::size_t> newest_status_line() const { return newest_status_; }

    void set_observer(Observer observer) { observer_ = std::move(observer); }

private:
    // Appends one line and keeps the indexes; tells no one.
    void add(std::string&& line);
    // Lets the oldest lines go while the limits are passed; the newest stays.
    void drop_oldest();

    std::size_t max_lines_;
    std::size_t max_bytes_;
    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    std::optional<std::size_t> newest_position_;
    std::optional<std::size_t> newest_status_;
    Observer observer_;
};
