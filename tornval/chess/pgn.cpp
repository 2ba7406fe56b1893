#include "chess/pgn.h"

#include <cctype>

#include "chess/san.h"

namespace tornval::chess {

namespace {

constexpr std::string_view STANDARD_TAGS[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};
constexpr std::size_t LINE_LIMIT = 79;
// What a standard tag the game does not fill holds.
constexpr std::string_view UNKNOWN_TAG_VALUE = "?";

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string quoted(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        // Tag values are single-line; control characters would break the file.
        text += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    }
    return text + '"';
}

// One tag pair's line: [Name "value"].
std::string tag_line(std::string_view name, std::string_view value) {
    std::string line = "[";
    line += name;
    line += ' ';
    line += quoted(value);
    line += "]\n";
    return line;
}

// Appends tokens to lines no longer than LINE_LIMIT.
class LineWrapper {
public:
    void add(const std::string& token) {
        if (!line_.empty() && line_.size() + 1 + token.size() > LINE_LIMIT) {
            text_ += line_ + '\n';
            line_.clear();
        }
        if (!line_.empty()) line_ += ' ';
        line_ += token;
    }
    std::string finish() { return line_.empty() ? text_ : text_ + line_ + '\n'; }

private:
    std::string text_;
    std::string line_;
};

// Reads the tokens of a PGN text one by one.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    [[nodiscard]] char peek() const { return text_[pos_]; }
    void skip_spaces() {
        while (!at_end() && is_space(peek())) ++pos_;
    }
    // The text up to the first `close`, which is skipped too; nullopt when it never comes.
    std::optional<std::string_view> text_before(char close) {
        const std::size_t begin = pos_;
        if (!skip_past(close)) return std::nullopt;
        return text_.substr(begin, pos_ - 1 - begin);
    }
    // Skips up to and including the first `close`; false when it never comes.
    bool skip_past(char close) {
        const auto end = text_.find(close, pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        return end != std::string_view::npos;
    }
    // A "[Name "Value"]" tag pair; nullopt when it is malformed.
    std::optional<std::pair<std::string, std::string>> tag_pair() {
        ++pos_;
        skip_spaces();
        std::string name;
        while (!at_end() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) name += text_[pos_++];
        skip_spaces();
        if (name.empty() || at_end() || peek() != '"') return std::nullopt;
        ++pos_;
        std::string value;
        while (!at_end() && peek() != '"') {
            if (peek() == '\\' && pos_ + 1 < text_.size()) ++pos_;
            if (peek() == '\n') return std::nullopt;
            value += text_[pos_++];
        }
        if (at_end()) return std::nullopt;
        ++pos_;
        skip_spaces();
        if (at_end() || peek() != ']') return std::nullopt;
        ++pos_;
        return std::make_pair(name, value);
    }
    // A run of characters up to a space or a character that starts something else.
    std::string_view symbol() {
        const std::size_t begin = pos_;
        while (!at_end() && !is_space(peek()) && std::string_view("{}();[]$").find(peek()) == std::string_view::npos)
            ++pos_;
        if (pos_ == begin) ++pos_;
        return text_.substr(begin, pos_ - begin);
    }
    // True when the reader stands at the first character of a line.
    [[nodiscard]] bool at_line_start() const { return pos_ == 0 || text_[pos_ - 1] == '\n'; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// PDN's GameType tag: 0 is chess, other numbers other games (21 English
// draughts); the number may be followed by a comma and more fields.
bool is_chess_game_type(std::string_view value) {
    const std::size_t digits = value.find_first_not_of("0123456789");
    const std::string_view number = value.substr(0, digits);
    return number.find_first_not_of('0') == std::string_view::npos && !number.empty();
}

bool is_result(std::string_view token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

}  // namespace

std::string PgnGame::tag(std::string_view name) const {
    for (const auto& [key, value] : tags)
        if (key == name) return value;
    return {};
}

std::string write_pgn(const PgnGame& game) {
    std::string text;
    for (const std::string_view name : STANDARD_TAGS) {
        const std::string value = name == "Result" ? game.result : game.tag(name);
        text += tag_line(name, value.empty() ? UNKNOWN_TAG_VALUE : value);
    }
    const std::string fen = game.start.fen();
    if (fen != START_FEN) {
        text += tag_line("SetUp", "1");
        text += tag_line("FEN", fen);
    }
    for (const auto& [name, value] : game.tags) {
        bool standard = name == "SetUp" || name == "FEN";
        for (const std::string_view s : STANDARD_TAGS) standard |= name == s;
        if (!standard) text += tag_line(name, value);
    }
    text += '\n';

    LineWrapper wrapper;
    Position pos = game.start;
    bool first = true;
    for (const Move m : game.moves) {
        const int number = pos.fullmove_number();
        if (pos.side_to_move() == WHITE)
            wrapper.add(std::to_string(number) + ". " + to_san(pos, m));
        else if (first)
            wrapper.add(std::to_string(number) + "... " + to_san(pos, m));
        else
            wrapper.add(to_san(pos, m));
        pos.make_move(m);
        first = false;
    }
    wrapper.add(game.result.empty() ? "*" : game.result);
    return text + wrapper.finish();
}

std::optional<PgnGame> read_pgn(std::string_view text, std::string& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Reader reader(text);
    PgnGame game;
    std::optional<std::string> fen;
    bool in_moves = false;
    bool any_tag = false;
    bool finished = false;
    int depth = 0;  // nesting of variations being skipped
    Position pos;

    while (!finished) {
        reader.skip_spaces();
        if (reader.at_end()) break;
        const char c = reader.peek();
        if (c == '%' && reader.at_line_start()) {
            reader.skip_past('\n');
        } else if (c == '{') {
            reader.symbol();
            const std::optional<std::string_view> comment = reader.text_before('}');
            if (!comment) {
                error = "a comment is not closed with '}'";
                return std::nullopt;
            }
            if (depth == 0 && !game.moves.empty() && game.comments.back().empty()) {
                game.comments.back() = std::string(*comment);
            }
        } else if (c == ';') {
            reader.skip_past('\n');
        } else if (c == '(') {
            if (!in_moves) {
                error = "a variation stands before the first move";
                return std::nullopt;
            }
            reader.symbol();
            ++depth;
        } else if (c == ')') {
            reader.symbol();
            if (depth == 0) {
                error = "a ')' closes no variation";
                return std::nullopt;
            }
            --depth;
        } else if (c == '[' && depth == 0) {
            if (in_moves) break;  // the next game's tags
            const auto tag = reader.tag_pair();
            if (!tag) {
                error = "malformed tag pair";
                return std::nullopt;
            }
            any_tag = true;
            if (tag->first == "GameType" && !is_chess_game_type(tag->second)) {
                error = "GameType " + tag->second.substr(0, 20) + " is not chess";
                return std::nullopt;
            }
            if (tag->first == "FEN")
                fen = tag->second;
            else if (tag->first != "SetUp")
                game.tags.push_back(*tag);
        } else {
            std::string_view token = reader.symbol();
            if (depth > 0) continue;
            if (c == '$') {
                while (!reader.at_end() && std::isdigit(static_cast<unsigned char>(reader.peek()))) reader.symbol();
                continue;
            }
            if (is_result(token)) {
                game.result = std::string(token);
                finished = true;
                continue;
            }
            // A move number ("12.", "12...") may stand alone or before its move.
            std::size_t digits = 0;
            while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
            if (digits > 0 && digits < token.size() && token[digits] == '.') {
                token.remove_prefix(digits);
                while (!token.empty() && token.front() == '.') token.remove_prefix(1);
            }
            if (token.empty() || token.find_first_not_of("!?") == std::string_view::npos) continue;

            if (!in_moves) {
                in_moves = true;
                if (fen) {
                    auto start = Position::from_fen(*fen, error);
                    if (!start) {
                        error = "bad FEN tag: " + error;
                        return std::nullopt;
                    }
                    game.start = *start;
                }
                pos = game.start;
            }
            const auto move = parse_san(pos, token);
            if (!move) {
                const int ply = int(game.moves.size());
                error = "illegal or unreadable move '" + std::string(token.substr(0, 20)) + "' at ply " +
                        std::to_string(ply + 1);
                return std::nullopt;
            }
            pos.make_move(*move);
            game.moves.push_back(*move);
            game.comments.emplace_back();
        }
    }

    if (!in_moves && !any_tag && game.result == "*" && !finished) {
        error = "no game found";
        return std::nullopt;
    }
    if (!in_moves && fen) {
        auto start = Position::from_fen(*fen, error);
        if (!start) {
            error = "bad FEN tag: " + error;
            return std::nullopt;
        }
        game.start = *start;
    }
    return game;
}

}  // namespace tornval::chess
