/*
 * Turns one line of text into a Reply. classify() first sets the flags that hold whatever the
 * kind, then tries the kinds in a fixed order; the first match wins, so that order is part of the
 * grammar. Lines beginning with '#' go to read_comment(), which starts from a plain comment and
 * replaces that kind when a more exact form fits. The readers return nothing for a line they do
 * not accept, and it falls through to the next test. No state is kept between lines.
 */
#include "engine/engine_reply.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "common/text.h"

namespace engine_reply {

namespace {

constexpr std::string_view POSITION_PREFIX = "position";
constexpr std::string_view MOVES_PREFIX = "moves";
// The space keeps "moves" from matching; the two prefixes above have none, so other text may
// follow them directly.
constexpr std::string_view MOVE_PREFIX = "move ";
constexpr std::string_view ECHO_PREFIX = ">> ";
constexpr std::string_view ERROR_WORD = "error";
constexpr std::string_view NOTATION_PREFIX = "# notation ";
constexpr std::string_view END_PREFIX = "# end ";
constexpr std::string_view VARIANT_PREFIX = "# variant ";
constexpr std::string_view HINT_PREFIX = "# hint ";
constexpr std::string_view SPACES = " ";

// A space or a double quote ends a position field and is skipped before it.
constexpr bool is_field_separator(char c) { return c == ' ' || c == '"'; }

template <typename Number>
std::optional<Number> number_of(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be the number: "12x", an empty word and a value too large for the type
    // all give nothing.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// The next word of text, after the spaces before it.
std::string_view next_word(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find(' ', begin);
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// Whether the words before "depth" are those of a thinking line, looked at
// without splitting the line: most lines are not.
bool opens_search_info(std::string_view line) {
    std::string_view word = next_word(line);
    for (const std::string_view optional : {std::string_view("#"), std::string_view("info")}) {
        if (word != optional) continue;
        // word is a view into line, so the pointer difference is the offset just past it: "# info
        // depth 9" becomes " info depth 9", then " depth 9". An empty word never gets here, as it
        // equals neither marker.
        line = line.substr(static_cast<std::size_t>(word.data() + word.size() - line.data()));
        word = next_word(line);
    }
    return word == "depth";
}

// "# depth ..." (tornval), "# info depth ..." (the bridge), "info depth ..."
// and "depth ...", read by the one reader of that form: a depth and a score
// make a line of thinking.
std::optional<SearchInfo> read_search_info(std::string_view line) {
    if (!opens_search_info(line)) return std::nullopt;
    std::optional<SearchInfo> read = line.starts_with('#') ? search_info::parse_depth_line(line)
                                                           : search_info::parse_depth_line("# " + std::string(line));
    if (!read || !read->info.depth || !read->info.score) return std::nullopt;
    return read;
}

// "# notation CURRENT 1. e4 e5 2. Nf3" (or "12... Kd7 13. a8=N"); nothing
// for a malformed one, such as a count beyond the moves.
std::optional<Notation> read_notation(std::string_view line) {
    // "# notation 1 12... Kd7 13. a8=N" gives current 1, first_number 12, second_side_first true
    // and the moves Kd7 and a8=N.
    if (!line.starts_with(NOTATION_PREFIX)) return std::nullopt;
    const std::vector<std::string_view> words = text::split_words(line.substr(NOTATION_PREFIX.size()));
    if (words.empty()) return std::nullopt;
    const std::optional<int> current = number_of<int>(words[0]);
    if (!current || *current < 0) return std::nullopt;
    Notation notation;
    for (std::size_t index = 1; index < words.size(); ++index) {
        const std::string_view word = words[index];
        const std::size_t dot = word.find('.');
        if (dot == std::string_view::npos) {
            notation.moves.emplace_back(word);
            continue;
        }
        // A move number: "12." before the first side's move, "12..." before the other's.
        const std::optional<int> number = number_of<int>(word.substr(0, dot));
        if (!number || *number < 0) return std::nullopt;
        // Only a number before the first move says where the list starts; later ones must still be
        // numbers, but are not compared with the count of moves.
        if (notation.moves.empty()) {
            notation.first_number = *number;
            notation.second_side_first = word.substr(dot) == "...";
        }
    }
    // Equal is allowed: with three moves, 3 is the position after the last one and 4 is malformed.
    // The cast relies on the count having been checked as not negative.
    if (static_cast<std::size_t>(*current) > notation.moves.size()) return std::nullopt;
    notation.current = static_cast<std::size_t>(*current);
    return notation;
}

// A comment line of tornval's: the kind and its text; COMMENT for the rest.
void read_comment(std::string_view line, Reply& reply) {
    // Stands unless a branch below replaces it, so a malformed notation, a blank end or hint and
    // an unknown variant stay comments, with an empty text.
    reply.kind = Kind::COMMENT;
    if (std::optional<SearchInfo> info = read_search_info(line)) {
        reply.kind = Kind::SEARCH_INFO;
        reply.search = std::move(info);
    } else if (std::optional<Notation> notation = read_notation(line)) {
        reply.kind = Kind::NOTATION;
        reply.notation = std::move(notation);
    } else if (line.starts_with(END_PREFIX) && !text::trim_chars(line.substr(END_PREFIX.size()), SPACES).empty()) {
        reply.kind = Kind::GAME_END;
        // Trimming serves only the test for blank above; the text itself keeps its spaces.
        reply.text = line.substr(END_PREFIX.size());
    } else if (line.starts_with(VARIANT_PREFIX)) {
        const std::string_view name = text::trim_chars(line.substr(VARIANT_PREFIX.size()), SPACES);
        // Only the two games a board can draw; any other name is a comment.
        if (name == "chess" || name == "checkers") {
            reply.kind = Kind::VARIANT;
            reply.text = name;
        }
    } else if (line.starts_with(HINT_PREFIX) && !text::trim_chars(line.substr(HINT_PREFIX.size()), SPACES).empty()) {
        reply.kind = Kind::HINT;
        reply.text = line.substr(HINT_PREFIX.size());
    }
}

// "error (KIND): ..." gives its kind.
std::string error_kind_of(std::string_view line) {
    constexpr std::string_view OPEN = "error (";
    if (!line.starts_with(OPEN)) return {};
    // For "error (illegal move): e2e5" the kind runs from index 7 to the first "):", which gives
    // "illegal move"; "error: ..." has no kind.
    const std::size_t close = line.find("):", OPEN.size());
    if (close == std::string_view::npos) return {};
    return std::string(line.substr(OPEN.size(), close - OPEN.size()));
}

}  // namespace

Reply classify(std::string_view line) {
    Reply reply;
    // These three do not depend on the branches below: "# error" becomes a comment and still
    // mentions an error.
    reply.status = is_status_line(line);
    reply.mentions_error = line.find(ERROR_WORD) != std::string_view::npos;
    reply.bridged_engine_plays = bridged_engine_plays(line);

    // Echoes come first, as a command may hold a word tested for below, such as "error".
    if (line.starts_with(ECHO_PREFIX)) {
        reply.kind = Kind::ECHO;
        std::string_view command = line.substr(ECHO_PREFIX.size());
        if (command.ends_with('\n')) command.remove_suffix(1);
        reply.text = command;
    } else if (is_position_line(line)) {
        reply.kind = Kind::POSITION;
        reply.text = position_field(line);
    } else if (line.starts_with('#')) {
        read_comment(line, reply);
    } else if (std::optional<SearchInfo> info = read_search_info(line)) {
        reply.kind = Kind::SEARCH_INFO;
        reply.search = std::move(info);
    } else if (is_moves_reply(line)) {
        reply.kind = Kind::MOVES;
        reply.text = moves_list(line);
    } else if (reply.mentions_error) {
        reply.kind = Kind::ERROR;
        // Keeps the whole line, since refuses() looks for "error" at its start and for the command
        // anywhere in it.
        reply.text = line;
        reply.error_kind = error_kind_of(line);
    } else if (line.starts_with(MOVE_PREFIX) && !text::trim_chars(line.substr(MOVE_PREFIX.size()), SPACES).empty()) {
        reply.kind = Kind::MOVE;
        reply.text = text::trim_chars(line.substr(MOVE_PREFIX.size()), SPACES);
    } else if (reply.status) {
        reply.kind = Kind::STATUS;
        reply.text = line;
    }
    // A line that no branch took, such as "1/2-1/2 {Stalemate}" with its '/', leaves here as OTHER
    // with an empty text.
    return reply;
}

bool refuses(const Reply& reply, std::string_view command) {
    // A reply of kind ERROR may hold "error" anywhere, so the start is checked here; the command
    // is sought as plain text, not as a whole word.
    return reply.kind == Kind::ERROR && reply.text.starts_with(ERROR_WORD) &&
           reply.text.find(command) != std::string::npos;
}

bool is_position_line(std::string_view line) {
    return line.size() > POSITION_PREFIX.size() && line.starts_with(POSITION_PREFIX);
}

std::string position_field(std::string_view line) {
    if (!is_position_line(line)) return {};
    // In position "8/8" the space and the opening quote are skipped, so begin is 10, and the
    // closing quote at 13 ends the field: 8/8. With nothing but separators the field is empty.
    std::size_t begin = POSITION_PREFIX.size();
    while (begin < line.size() && is_field_separator(line[begin])) ++begin;
    std::size_t end = begin;
    while (end < line.size() && !is_field_separator(line[end])) ++end;
    return std::string(line.substr(begin, end - begin));
}

int square_count(std::string_view field) {
    // Saturates instead of overflowing: callers only ask whether it reaches 64.
    long long count = 0;
    for (char c : field) {
        if (c == '/') continue;
        // "4p3" counts 4 + 1 + 3 = 8. At most 9 is added to a count still below INT_MAX, so the
        // sum fits a long long.
        count += (c >= '1' && c <= '9') ? c - '0' : 1;
        if (count >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(count);
}

bool is_status_line(std::string_view line) {
    // front() needs a character, so the test for an empty line must stay first.
    if (line.empty() || line.front() == '#' || line.front() == '>') return false;
    // Searched for in the whole line, not just at its start: a single '/' is enough to keep a line
    // out of the status bar.
    return line.find(ERROR_WORD) == std::string_view::npos && line.find('/') == std::string_view::npos &&
           line.find(MOVES_PREFIX) == std::string_view::npos;
}

// Spaces before the word are allowed here, though not before "position".
bool is_moves_reply(std::string_view line) { return text::trim_chars(line, SPACES).starts_with(MOVES_PREFIX); }

std::string moves_list(std::string_view line) {
    const std::string_view trimmed = text::trim_chars(line, SPACES);
    // An empty result can mean no moves reply or one without moves; is_moves_reply() tells them
    // apart.
    if (!trimmed.starts_with(MOVES_PREFIX)) return {};
    return std::string(text::trim_chars(trimmed.substr(MOVES_PREFIX.size()), SPACES));
}

std::optional<bool> bridged_engine_plays(std::string_view line) {
    constexpr std::string_view STARTED = "# uci engine: ";
    constexpr std::string_view DOWN = "error (uci engine): ";
    // A start is believed only with " (" somewhere after the prefix; without it the line decides
    // nothing.
    if (line.starts_with(STARTED))
        return line.find(" (", STARTED.size()) != std::string_view::npos ? std::optional(true) : std::nullopt;
    if (!line.starts_with(DOWN)) return std::nullopt;
    // Other errors with this prefix give nothing, and append_engine_lines() then leaves
    // bridged_engine_down_ as it was. False and no value differ, so a caller must test for a value
    // before reading it.
    for (const std::string_view down : {"cannot start ", "no UCI engine ", " times in a row"})
        if (line.find(down) != std::string_view::npos) return false;
    return std::nullopt;
}

}  // namespace engine_reply
