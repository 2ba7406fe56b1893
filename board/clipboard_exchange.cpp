#include "board/clipboard_exchange.h"

#include <algorithm>

#include "common/text.h"
#include "engine/protocol.h"
#include "engine/transcript.h"

namespace clipboard_exchange {

namespace {

// Whether a word of the line (words stand between tabs, carriage returns and
// other blanks the engine skips) is one of the engine's commands.
bool holds_command_word(std::string_view line) {
    constexpr std::string_view BLANKS = " \t\r\v\f";
    std::size_t begin = line.find_first_not_of(BLANKS);
    while (begin != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(BLANKS, begin), line.size());
        if (protocol::is_command_word(line.substr(begin, end - begin))) return true;
        begin = line.find_first_not_of(BLANKS, end);
    }
    return false;
}

// The text's lines without those that hold a command word, still one a line.
std::string without_command_lines(std::string_view text) {
    std::string kept;
    bool first = true;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        if (!holds_command_word(line)) {
            if (!first) kept += '\n';
            kept += line;
            first = false;
        }
        if (end == text.size()) break;
        begin = end + 1;
    }
    return kept;
}

}  // namespace

std::size_t clipboard_length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A continuation byte belongs to the character before it; a four-byte
        // character lies beyond the first 65536 and takes two units.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

std::string copied_position(std::string_view board_text) {
    return std::string(text::trim_chars(board_text, protocol::TRIM_POSITION));
}

std::optional<std::string> pasted_position(std::string_view clipboard) {
    const std::string_view position = text::trim_chars(clipboard, protocol::TRIM_POSITION);
    if (clipboard_length(position) > MAX_PASTED_POSITION) return std::nullopt;
    std::string_view inner = position;
    if (!inner.empty() && inner.back() == '\r') inner.remove_suffix(1);
    if (inner.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    return std::string(position);
}

std::optional<std::string> pasted_moves(std::string_view clipboard) {
    std::string moves(text::trim_chars(clipboard, protocol::TRIM_MOVES_PASTE));
    if (clipboard_length(moves) > MAX_PASTED_MOVES) return std::nullopt;
    std::ranges::replace(moves, ' ', '\n');
    return without_command_lines(moves);
}

std::optional<std::string> newest_moves_list(const Transcript& transcript) {
    // The kind each line was classified as when it came: only the reply found is read.
    for (std::size_t i = transcript.size(); i-- > 0;)
        if (transcript.kind(i) == engine_reply::Kind::MOVES) return protocol::moves_list(transcript.line(i));
    return std::nullopt;
}

std::optional<std::string> fetch_moves(const Transcript& transcript,
                                       const std::function<void(const std::string&)>& send_command,
                                       const std::function<void(int milliseconds)>& wait) {
    for (int attempt = 0; attempt < COPY_MOVES_ATTEMPTS; ++attempt) {
        send_command(std::string(protocol::GETMOVES));
        wait(COPY_MOVES_WAIT_MS);
        if (std::optional<std::string> moves = newest_moves_list(transcript)) return moves;
    }
    return std::nullopt;
}

}  // namespace clipboard_exchange
