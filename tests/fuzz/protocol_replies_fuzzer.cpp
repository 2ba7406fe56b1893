// One engine line through every reply test of the protocol and through the
// classification: each answer is consistent with the line it came from.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/paths.h"
#include "common/text.h"
#include "engine/protocol.h"
#include "fuzz_require.h"

namespace {

// A position field ends at either of these, and a run of them before it is skipped, so
// check_position uses one test for both edges.
bool is_field_separator(char c) { return c == ' ' || c == '"'; }

// The trimmed text is the text with only characters of set around it.
void check_trim(std::string_view text, std::string_view set) {
    const std::string_view trimmed = text::trim_chars(text, set);
    // Trimming must be settled after one pass; a trim that stopped early would still find
    // something to remove here.
    FUZZ_REQUIRE(text::trim_chars(trimmed, set) == trimmed);
    // An empty result is handled apart, because searching for an empty string succeeds at 0 and
    // would prove nothing about the text.
    if (trimmed.empty()) {
        FUZZ_REQUIRE(text.find_first_not_of(set) == std::string_view::npos);
        return;
    }
    // The first match is the right one: a trimmed text starts with a character outside the set, so
    // it can't match earlier, within the leading run.
    const std::size_t at = text.find(trimmed);
    FUZZ_REQUIRE(at != std::string_view::npos);
    FUZZ_REQUIRE(text.substr(0, at).find_first_not_of(set) == std::string_view::npos);
    FUZZ_REQUIRE(text.substr(at + trimmed.size()).find_first_not_of(set) == std::string_view::npos);
}

void check_position(std::string_view line) {
    const bool position = protocol::is_position_line(line);
    // The bare word of eight bytes is no position line; at least one more byte must follow,
    // whatever it is.
    FUZZ_REQUIRE(position == (line.size() > 8 && line.substr(0, 8) == "position"));
    const std::string field = protocol::position_field(line);
    if (!position) {
        FUZZ_REQUIRE(field.empty());
        return;
    }
    // The field is the first run of non-separators after "position".
    std::size_t begin = 8;
    while (begin < line.size() && is_field_separator(line[begin])) ++begin;
    // When nothing but separators follows, begin equals line.size(), which substr still accepts,
    // and the field must be empty.
    FUZZ_REQUIRE(line.substr(begin, field.size()) == field);
    const std::size_t end = begin + field.size();
    FUZZ_REQUIRE(end == line.size() || is_field_separator(line[end]));
    for (const char c : field) FUZZ_REQUIRE(!is_field_separator(c));

    // Counting is additive and saturates rather than overflowing.
    const int count = protocol::square_count(field);
    FUZZ_REQUIRE(count >= 0);
    // Cutting at half the length works only if characters count singly: "12" must give what "1"
    // and "2" give together. The halves are widened to long long, so two counts near INT_MAX can
    // be added before the cap is applied.
    const std::string_view whole = field;
    const long long first = protocol::square_count(whole.substr(0, whole.size() / 2));
    const long long second = protocol::square_count(whole.substr(whole.size() / 2));
    FUZZ_REQUIRE(count == static_cast<int>(std::min<long long>(first + second, INT_MAX)));
}

void check_moves(std::string_view line) {
    const std::string list = protocol::moves_list(line);
    if (!protocol::is_moves_reply(line)) {
        FUZZ_REQUIRE(list.empty());
        return;
    }
    FUZZ_REQUIRE(text::trim_chars(list, protocol::TRIM_MOVES_COPY) == list);
    // A copied list put back behind "moves " must read as the same list, so copying and pasting
    // loses nothing.
    FUZZ_REQUIRE(protocol::moves_list("moves " + list) == list);
}

// The classification agrees with the tests it is built on.
void check_classification(std::string_view line) {
    using engine_reply::Kind;
    const engine_reply::Reply reply = engine_reply::classify(line);
    FUZZ_REQUIRE(reply.status == protocol::is_status_line(line));
    FUZZ_REQUIRE(reply.mentions_error == (line.find("error") != std::string_view::npos));
    // Lines starting with ">> " are exempt, since the plain position test looks at the first bytes
    // and the classification need not agree with it there.
    if (!line.starts_with(">> ")) FUZZ_REQUIRE((reply.kind == Kind::POSITION) == protocol::is_position_line(line));
    if (reply.kind == Kind::POSITION) FUZZ_REQUIRE(reply.text == protocol::position_field(line));
    if (reply.kind == Kind::MOVES) FUZZ_REQUIRE(reply.text == protocol::moves_list(line));
    if (reply.kind == Kind::ERROR) FUZZ_REQUIRE(reply.mentions_error && reply.text == line);
    if (reply.kind == Kind::STATUS) FUZZ_REQUIRE(reply.status && reply.text == line);
    FUZZ_REQUIRE((reply.kind == Kind::SEARCH_INFO) == reply.search.has_value());
    FUZZ_REQUIRE((reply.kind == Kind::NOTATION) == reply.notation.has_value());
    // Equality is allowed: current counts the moves made, so with three moves it runs from 0 to 3.
    if (reply.notation) FUZZ_REQUIRE(reply.notation->current <= reply.notation->moves.size());
    FUZZ_REQUIRE(reply.bridged_engine_plays == protocol::bridged_engine_plays(line));
}

void check_paths(std::string_view path) {
    const std::string directory = paths::folder_of(path);
    const std::string file = paths::name_of(path);
    FUZZ_REQUIRE(file.find('/') == std::string::npos);
    FUZZ_REQUIRE(protocol::engine_name(path).find('/') == std::string::npos);
    // Three ways to join the parts again. Without a slash the path is all name. For "/engine" the
    // folder is "/" and adding a second slash would be wrong. For "//engine" the last slash stands
    // at 1, so the ordinary join of "/", "/" and "engine" applies.
    if (path.find('/') == std::string_view::npos) {
        FUZZ_REQUIRE(directory.empty() && file == path);
    } else if (directory == "/" && path.rfind('/') == 0) {
        FUZZ_REQUIRE("/" + file == path);
    } else {
        FUZZ_REQUIRE(directory + "/" + file == path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries its length, so zero bytes and line breaks inside the input reach the
    // checks, and no terminator is needed.
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    check_position(line);
    check_moves(line);
    check_classification(line);
    // A moves reply goes to the move list, never to the status bar.
    FUZZ_REQUIRE(!(protocol::is_status_line(line) && protocol::is_moves_reply(line)));
    for (const std::string_view set : {protocol::TRIM_POSITION, protocol::TRIM_MOVES_PASTE, protocol::TRIM_MOVES_COPY})
        check_trim(line, set);
    check_paths(line);
    return 0;
}
