#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_reply.h"

// The console's lines, oldest first. Each line is classified once, as it
// joins (engine_reply), and its kind is kept beside it; so are the index of
// the newest position reply, its position field and the index of the newest
// status line, updated as lines are appended, replaced and cleared, so that
// readers find them without walking or reading a line again.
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
    // The same for lines already classified: replies[i] is lines[i]'s.
    void append_classified(std::vector<std::string> lines, const std::vector<engine_reply::Reply>& replies);
    // Replaces one line; an index past the end is ignored.
    void replace(std::size_t index, std::string line);
    // Replaces every line (the memo edited as a whole): cleared, then appended.
    void assign(std::vector<std::string> lines);
    void clear();

    [[nodiscard]] std::size_t size() const { return lines_.size(); }
    [[nodiscard]] const std::string& line(std::size_t index) const { return lines_[index]; }
    // The kind of the line at index, as it was classified.
    [[nodiscard]] engine_reply::Kind kind(std::size_t index) const;
    [[nodiscard]] const std::deque<std::string>& lines() const { return lines_; }
    // The bytes of text the lines hold.
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

    // The same answers as walking from the newest line back to the oldest.
    [[nodiscard]] std::optional<std::size_t> newest_position_line() const { return newest_position_; }
    [[nodiscard]] std::optional<std::size_t> newest_status_line() const { return newest_status_; }
    // The position field of the newest position reply; empty when there is none.
    [[nodiscard]] const std::string& newest_position_field() const { return newest_field_; }

    // Every observer hears of every change, in the order they were added.
    void add_observer(Observer observer) { observers_.push_back(std::move(observer)); }

private:
    // Appends one line of that classification and keeps the indexes; tells no one.
    void add(std::string&& line, const engine_reply::Reply& reply);
    // The line at index is the newest position reply now, or none is.
    void set_newest_position(std::optional<std::size_t> index);
    // Tells every observer.
    template <typename Call>
    void tell(Call call);
    // Lets the oldest lines go while the limits are passed; the newest stays.
    void drop_oldest();

    std::size_t max_lines_;
    std::size_t max_bytes_;
    std::deque<std::string> lines_;
    // Per line: its kind in the low bits, STATUS_BIT when it is a status line.
    std::deque<std::uint8_t> facets_;
    std::size_t bytes_ = 0;
    std::optional<std::size_t> newest_position_;
    std::string newest_field_;
    std::optional<std::size_t> newest_status_;
    std::vector<Observer> observers_;
};
