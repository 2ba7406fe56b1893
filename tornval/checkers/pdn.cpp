#include "checkers/pdn.h"

#include <algorithm>
#include <cctype>

#include "checkers/movegen.h"
#include "checkers/pdn_fen.h"

namespace tornval::checkers {
namespace {

constexpr std::size_t LINE_WIDTH = 80;
constexpr int ENGLISH_DRAUGHTS_GAME_TYPE = 21;
constexpr std::size_t MAX_SHOWN_TOKEN = 24;

bool is_result(std::string_view token) {
    return token == "*" || token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "2-0" || token == "0-2" ||
           token == "1-1" || token == "0-0";
}

bool is_digit(char letter) { return letter >= '0' && letter <= '9'; }

// A token cut short and stripped of unprintable bytes, for error texts.
std::string shown(std::string_view token) {
    std::string text;
    for (const char letter : token.substr(0, MAX_SHOWN_TOKEN)) {
        text += static_cast<unsigned char>(letter) >= 32 && static_cast<unsigned char>(letter) < 127 ? letter : '?';
    }
    return token.size() > MAX_SHOWN_TOKEN ? text + "..." : text;
}

// A square given by its number "1" to "32" or by its name "c3".
std::optional<int> parse_square(std::string_view text) {
    if (text.size() == 2 && text[0] >= 'a' && text[0] <= 'h') {
        return parse_square_name(text);
    }
    return parse_square_number(text);
}

}  // namespace

std::optional<std::vector<int>> parse_pdn_path(std::string_view token) {
    std::vector<int> squares;
    if (token.size() == 4 && std::all_of(token.begin(), token.end(), is_digit)) {
        const auto from = parse_square(token.substr(0, 2));
        const auto to = parse_square(token.substr(2, 2));
        if (!from || !to) {
            return std::nullopt;
        }
        return std::vector<int>{*from, *to};
    }
    std::size_t start = 0;
    while (start <= token.size()) {
        const std::size_t end = token.find_first_of("-xX:", start);
        const std::string_view part = token.substr(start, end == std::string_view::npos ? end : end - start);
        const auto square = parse_square(part);
        if (!square || squares.size() > MAX_HOPS) {
            return std::nullopt;
        }
        squares.push_back(*square);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (squares.size() < 2) {
        return std::nullopt;
    }
    return squares;
}

namespace {

// Whether the landings written in a path (all after the first square) can
// be those of move: every one in order, the last being the move's end.
bool path_fits(const Move& move, const std::vector<int>& path) {
    if (move.from != path[0] || move.to() != path.back()) {
        return false;
    }
    int hop = 0;
    for (std::size_t index = 1; index < path.size(); ++index) {
        while (hop < move.hop_count && move.landings[hop] != path[index]) {
            ++hop;
        }
        if (hop == move.hop_count) {
            return false;
        }
        ++hop;
    }
    return true;
}

// Whether path is the first part of move's capture sequence, hop by hop.
bool path_starts(const Move& move, const std::vector<int>& path) {
    if (move.from != path[0] || static_cast<int>(path.size()) - 1 >= move.hop_count) {
        return false;
    }
    for (std::size_t index = 1; index < path.size(); ++index) {
        if (move.landings[index - 1] != path[index]) {
            return false;
        }
    }
    return true;
}

}  // namespace

PathMatch match_pdn_path(const MoveList& moves, const std::vector<int>& path) {
    PathMatch match;
    int fitting = 0;
    for (const Move& move : moves) {
        if (move.hop_count + 1 == static_cast<int>(path.size()) && path_fits(move, path)) {
            match.move = move;
            return match;
        }
        if (path_fits(move, path)) {
            match.move = move;
            ++fitting;
        }
        match.starts_capture = match.starts_capture || path_starts(move, path);
    }
    if (fitting > 1) {
        match.move.reset();
        match.ambiguous = true;
    }
    return match;
}

namespace {

// The reader of one game's text; see read_pdn.
class PdnReader {
public:
    explicit PdnReader(std::string_view text) : text_(text) {}

    std::optional<PdnGame> read(std::string& error) {
        while (!finished_ && error_.empty()) {
            skip_space();
            if (at_ >= text_.size()) {
                break;
            }
            const char letter = text_[at_];
            if (letter == '[') {
                if (seen_moves_) {
                    break;
                }
                read_tag();
            } else if (letter == '{') {
                skip_past('}');
            } else if (letter == ';' || (letter == '%' && (at_ == 0 || text_[at_ - 1] == '\n'))) {
                skip_past('\n');
            } else if (letter == '(') {
                skip_variation();
            } else if (letter == '$') {
                ++at_;
                while (at_ < text_.size() && is_digit(text_[at_])) {
                    ++at_;
                }
            } else {
                read_token();
            }
        }
        if (error_.empty() && !pending_.empty()) {
            error_ = "the last capture " + pdn_path_text(pending_) + " is not complete";
        }
        // A text with neither moves nor a draughts tag could be any game.
        if (error_.empty() && !seen_moves_ && !seen_game_type_ && !game_.set_up) {
            error_ = "no draughts game found";
        }
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        return game_;
    }

private:
    static std::string pdn_path_text(const std::vector<int>& path) {
        std::string text;
        for (const int square : path) {
            if (!text.empty()) {
                text += 'x';
            }
            text += std::to_string(square + 1);
        }
        return text;
    }

    void skip_space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
            ++at_;
        }
    }

    void skip_past(char end) {
        const std::size_t found = text_.find(end, at_ + 1);
        at_ = found == std::string_view::npos ? text_.size() : found + 1;
    }

    void skip_variation() {
        int depth = 0;
        for (; at_ < text_.size(); ++at_) {
            if (text_[at_] == '{') {
                skip_past('}');
                --at_;
            } else if (text_[at_] == '(') {
                ++depth;
            } else if (text_[at_] == ')' && --depth == 0) {
                ++at_;
                return;
            }
        }
    }

    void read_tag() {
        ++at_;
        skip_space();
        const std::size_t name_start = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '_')) {
            ++at_;
        }
        const std::string name(text_.substr(name_start, at_ - name_start));
        skip_space();
        if (name.empty() || at_ >= text_.size() || text_[at_] != '"') {
            error_ = "malformed tag";
            return;
        }
        ++at_;
        std::string value;
        while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
                ++at_;
            }
            value += text_[at_++];
        }
        if (at_ >= text_.size() || text_[at_] != '"') {
            error_ = "unterminated value of tag " + shown(name);
            return;
        }
        ++at_;
        skip_space();
        if (at_ >= text_.size() || text_[at_] != ']') {
            error_ = "malformed tag " + shown(name);
            return;
        }
        ++at_;
        apply_tag(name, value);
    }

    void apply_tag(const std::string& name, const std::string& value) {
        if (name == "Event") {
            game_.event = value;
        } else if (name == "Date") {
            game_.date = value;
        } else if (name == "White") {
            game_.white = value;
        } else if (name == "Black") {
            game_.black = value;
        } else if (name == "Result") {
            game_.result = value;
        } else if (name == "GameType") {
            seen_game_type_ = true;
            std::size_t digits = 0;
            while (digits < value.size() && is_digit(value[digits])) {
                ++digits;
            }
            if (digits == 0 || digits > 4 || std::stoi(value.substr(0, digits)) != ENGLISH_DRAUGHTS_GAME_TYPE) {
                error_ = "GameType " + shown(value) + " is not English draughts (21)";
            }
        } else if (name == "FEN") {
            const auto board = parse_pdn_fen(value, error_);
            if (board) {
                game_.start = *board;
                game_.set_up = true;
                board_ = *board;
            }
        }
    }

    void read_token() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) == 0 &&
               std::string_view("{}();[").find(text_[at_]) == std::string_view::npos) {
            ++at_;
        }
        if (at_ == start) {
            error_ = "unexpected character '" + shown(text_.substr(at_, 1)) + "'";
            return;
        }
        std::string_view token = text_.substr(start, at_ - start);
        if (is_result(token)) {
            if (game_.result == "*") {
                game_.result = std::string(token);
            }
            finished_ = true;
            return;
        }
        std::size_t digits = 0;
        while (digits < token.size() && is_digit(token[digits])) {
            ++digits;
        }
        if (digits > 0 && digits < token.size() && token[digits] == '.') {
            token.remove_prefix(digits);
            while (!token.empty() && token.front() == '.') {
                token.remove_prefix(1);
            }
        }
        while (!token.empty() && (token.back() == '!' || token.back() == '?' || token.back() == '*')) {
            token.remove_suffix(1);
        }
        if (token.empty()) {
            return;
        }
        const auto path = parse_pdn_path(token);
        if (!path) {
            error_ = "unexpected text '" + shown(token) + "' in the moves";
            return;
        }
        play_path(*path, token);
    }

    // Plays the move a path stands for, or keeps a first part of a capture
    // until the next token completes it.
    void play_path(const std::vector<int>& path, std::string_view token) {
        std::vector<int> whole = path;
        if (!pending_.empty()) {
            if (path[0] != pending_.back()) {
                error_ = "move " + shown(token) + " does not go on with the capture " + pdn_path_text(pending_);
                return;
            }
            whole = pending_;
            whole.insert(whole.end(), path.begin() + 1, path.end());
        }
        seen_moves_ = true;
        MoveList moves;
        generate_moves(board_, moves);
        const PathMatch match = match_pdn_path(moves, whole);
        if (match.move) {
            game_.moves.push_back(*match.move);
            make_move(board_, *match.move);
            pending_.clear();
        } else if (match.ambiguous) {
            error_ = "move " + shown(token) + " is ambiguous";
        } else if (match.starts_capture) {
            pending_ = whole;
        } else {
            error_ = "illegal move " + shown(token) + " (move " + std::to_string(game_.moves.size() / 2 + 1) + ")";
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    PdnGame game_;
    Board board_ = Board::start();
    std::vector<int> pending_;
    std::string error_;
    bool seen_game_type_ = false;
    bool seen_moves_ = false;
    bool finished_ = false;
};

// A tag value as it is written: on one line, its line breaks dropped.
std::string one_line(std::string value) {
    std::erase(value, '\n');
    std::erase(value, '\r');
    return value;
}

}  // namespace

std::string pdn_move_text(const Move& move) {
    std::string text = std::to_string(move.from + 1);
    for (int hop = 0; hop < move.hop_count; ++hop) {
        text += move.is_capture() ? 'x' : '-';
        text += std::to_string(move.landings[hop] + 1);
    }
    return text;
}

std::string write_pdn(const PdnGame& game) {
    std::string text;
    const auto tag = [&text](const std::string& name, const std::string& value) {
        std::string escaped;
        for (const char letter : one_line(value)) {
            if (letter == '"' || letter == '\\') {
                escaped += '\\';
            }
            escaped += letter;
        }
        text += "[" + name + " \"" + escaped + "\"]\n";
    };
    tag("Event", game.event);
    tag("Date", game.date);
    tag("Black", game.black);
    tag("White", game.white);
    tag("Result", game.result);
    tag("GameType", std::to_string(ENGLISH_DRAUGHTS_GAME_TYPE));
    if (game.set_up) {
        tag("SetUp", "1");
        tag("FEN", format_pdn_fen(game.start));
    }
    text += '\n';

    std::string line;
    const auto add_word = [&](const std::string& word) {
        if (!line.empty() && line.size() + 1 + word.size() > LINE_WIDTH) {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    };
    int side = game.start.side;
    int number = 1;
    for (std::size_t index = 0; index < game.moves.size(); ++index) {
        if (side == WHITE) {
            add_word(std::to_string(number) + ". " + pdn_move_text(game.moves[index]));
        } else {
            if (index == 0) {
                add_word(std::to_string(number) + "... " + pdn_move_text(game.moves[index]));
            } else {
                add_word(pdn_move_text(game.moves[index]));
            }
            ++number;
        }
        side ^= 1;
    }
    // The moves end with a game termination marker; a Result tag that holds
    // none (another program's free text) stays in the tag alone. The tag is
    // judged as written, so that the file reads back as the same game.
    const std::string written_result = one_line(game.result);
    add_word(is_result(written_result) ? written_result : "*");
    text += line + '\n';
    return text;
}

std::optional<PdnGame> read_pdn(std::string_view text, std::string& error) {
    PdnReader reader(text);
    return reader.read(error);
}

}  // namespace tornval::checkers
