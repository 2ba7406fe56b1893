#include "engine/transcript.h"

namespace {

constexpr std::uint8_t STATUS_BIT = 0x80;
constexpr std::uint8_t KIND_BITS = 0x7f;

std::uint8_t facets_of(const engine_reply::Reply& reply) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(reply.kind) | (reply.status ? STATUS_BIT : 0));
}

bool is_position(std::uint8_t facets) {
    return (facets & KIND_BITS) == static_cast<std::uint8_t>(engine_reply::Kind::POSITION);
}
bool is_status(std::uint8_t facets) { return (facets & STATUS_BIT) != 0; }

// The newest index below end whose facets satisfy test, walking back.
template <typename Test>
std::optional<std::size_t> newest_matching(const std::deque<std::uint8_t>& facets, std::size_t end, Test test) {
    for (std::size_t i = end; i > 0; --i) {
        if (test(facets[i - 1])) return i - 1;
    }
    return std::nullopt;
}

// Where the newest line that satisfies test stands right after the line at
// index changed.
template <typename Test>
std::optional<std::size_t> newest_after_change(std::optional<std::size_t> newest,
                                               const std::deque<std::uint8_t>& facets, std::size_t index, Test test) {
    const bool matches = test(facets[index]);
    if (matches && (!newest || *newest < index)) return index;
    if (!matches && newest && *newest == index) return newest_matching(facets, index, test);
    return newest;
}

}  // namespace

engine_reply::Kind Transcript::kind(std::size_t index) const {
    return static_cast<engine_reply::Kind>(facets_[index] & KIND_BITS);
}

template <typename Call>
void Transcript::tell(Call call) {
    for (const Observer& observer : observers_) call(observer);
}

void Transcript::set_newest_position(std::optional<std::size_t> index) {
    newest_position_ = index;
    newest_field_ = index ? engine_reply::position_field(lines_[*index]) : std::string();
}

void Transcript::add(std::string&& line, const engine_reply::Reply& reply) {
    const std::size_t index = lines_.size();
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    facets_.push_back(facets_of(reply));
    if (reply.kind == engine_reply::Kind::POSITION) {
        newest_position_ = index;
        newest_field_ = reply.text;
    }
    if (reply.status) newest_status_ = index;
}

void Transcript::append(std::string line) {
    const engine_reply::Reply reply = engine_reply::classify(line);
    add(std::move(line), reply);
    tell([&](const Observer& o) {
        if (o.appended) o.appended(lines_.size() - 1, 1);
    });
    drop_oldest();
}

void Transcript::append_lines(std::vector<std::string> lines) {
    std::vector<engine_reply::Reply> replies;
    replies.reserve(lines.size());
    for (const std::string& line : lines) replies.push_back(engine_reply::classify(line));
    append_classified(std::move(lines), replies);
}

void Transcript::append_classified(std::vector<std::string> lines, const std::vector<engine_reply::Reply>& replies) {
    if (lines.empty()) return;
    const std::size_t first = lines_.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        add(std::move(lines[i]), i < replies.size() ? replies[i] : engine_reply::classify(lines[i]));
    tell([&](const Observer& o) {
        if (o.appended) o.appended(first, lines_.size() - first);
    });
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
    tell([&](const Observer& o) {
        if (o.dropping) o.dropping(count);
    });
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
    facets_.erase(facets_.begin(), facets_.begin() + static_cast<std::ptrdiff_t>(count));
    bytes_ = bytes;
    // A newest line that went leaves no older one of its kind behind.
    if (newest_position_ && *newest_position_ < count)
        set_newest_position(std::nullopt);
    else if (newest_position_)
        *newest_position_ -= count;
    if (newest_status_ && *newest_status_ < count)
        newest_status_.reset();
    else if (newest_status_)
        *newest_status_ -= count;
    tell([](const Observer& o) {
        if (o.dropped) o.dropped();
    });
}

void Transcript::replace(std::size_t index, std::string line) {
    if (index >= lines_.size()) return;
    bytes_ = bytes_ - lines_[index].size() + line.size();
    lines_[index] = std::move(line);
    facets_[index] = facets_of(engine_reply::classify(lines_[index]));
    const std::optional<std::size_t> position = newest_after_change(newest_position_, facets_, index, is_position);
    // The field is read again also when the newest position line itself was edited.
    if (position != newest_position_ || position == index) set_newest_position(position);
    newest_status_ = newest_after_change(newest_status_, facets_, index, is_status);
    tell([&](const Observer& o) {
        if (o.replaced) o.replaced(index);
    });
    drop_oldest();
}

void Transcript::clear() {
    lines_.clear();
    facets_.clear();
    bytes_ = 0;
    set_newest_position(std::nullopt);
    newest_status_.reset();
    tell([](const Observer& o) {
        if (o.cleared) o.cleared();
    });
}

void Transcript::assign(std::vector<std::string> lines) {
    lines_.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    facets_.clear();
    bytes_ = 0;
    for (const std::string& line : lines_) {
        bytes_ += line.size();
        facets_.push_back(facets_of(engine_reply::classify(line)));
    }
    set_newest_position(newest_matching(facets_, facets_.size(), is_position));
    newest_status_ = newest_matching(facets_, facets_.size(), is_status);
    tell([](const Observer& o) {
        if (o.cleared) o.cleared();
    });
    tell([&](const Observer& o) {
        if (o.appended && !lines_.empty()) o.appended(0, lines_.size());
    });
    drop_oldest();
}
