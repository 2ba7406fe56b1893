#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The console's lines, oldest first. Besides the lines it keeps the index of
// the newest position reply and the newest status line, updated as lines are
// appended, replaced and cleared, so that readers find them without walking.
class Transcript {
public:
    struct Observer {
        std::function<void(std::size_t first, std::size_t count)> appended;
        std::function<void(std::size_t index)> replaced;
        std::function<void()> cleared;
    };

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
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

    // The same answers as walking from the newest line back to the oldest.
    [[nodiscard]] std::optional<std::size_t> newest_position_line() const { return newest_position_; }
    [[nodiscard]] std::optional<std::size_t> newest_status_line() const { return newest_status_; }

    void set_observer(Observer observer) { observer_ = std::move(observer); }

private:
    void rescan();

    std::vector<std::string> lines_;
    std::optional<std::size_t> newest_position_;
    std::optional<std::size_t> newest_status_;
    Observer observer_;
};
