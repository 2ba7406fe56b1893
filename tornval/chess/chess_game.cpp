#include "chess/chess_game.h"

#include "common/game_file.h"
#include "common/text.h"

#include <algorithm>

#include "chess/movegen.h"
#include "chess/perft.h"
#include "chess/pgn.h"
#include "chess/san.h"
#include "chess/search.h"

namespace tornval::chess {

namespace {

// Larger files are no game; reading stops there instead of filling memory.
constexpr std::uintmax_t MAX_GAME_FILE_BYTES = 16 * 1024 * 1024;
constexpr int FIFTY_MOVE_PLIES = 100;

// The position of a bare piece placement, the rest taken from the game it
// replaces (current), so that pasting back a copied placement gives back
// the position: the side to move and the move number stay, and so do the
// castling rights current still has where king and rook still stand on
// their home squares; there is no en passant square and the fifty-move
// count starts afresh. When the side kept to move would leave the other
// side's king in check, the other side moves.
std::optional<Position> position_from_placement(std::string_view placement, const Position& current,
                                                std::string& error) {
    const int kept_rights = current.castling_rights();
    const std::string fullmove = " - 0 " + std::to_string(current.fullmove_number());
    const Colour kept = current.side_to_move();
    std::string first_error;
    for (const Colour side : {kept, Colour(kept ^ 1)}) {
        const std::string side_field = side == WHITE ? " w " : " b ";
        const auto pieces = Position::from_fen(std::string(placement) + side_field + "-" + fullmove, error);
        if (!pieces) {
            if (first_error.empty()) first_error = error;
            continue;
        }
        std::string castling;
        const auto kept_at_home = [&](CastlingRight right, char letter, Square king, Square rook, Piece k, Piece r) {
            if ((kept_rights & right) != 0 && pieces->piece_on(king) == k && pieces->piece_on(rook) == r)
                castling += letter;
        };
        kept_at_home(WHITE_OO, 'K', E1, H1, W_KING, W_ROOK);
        kept_at_home(WHITE_OOO, 'Q', E1, A1, W_KING, W_ROOK);
        kept_at_home(BLACK_OO, 'k', E8, H8, B_KING, B_ROOK);
        kept_at_home(BLACK_OOO, 'q', E8, A8, B_KING, B_ROOK);
        if (castling.empty()) return pieces;
        return Position::from_fen(std::string(placement) + side_field + castling + fullmove, error);
    }
    error = first_error;
    return std::nullopt;
}

// Zobrist keys of the positions before pos and of the moves leading from start to it.
std::vector<std::uint64_t> keys_along(Position pos, const std::vector<Move>& moves, std::size_t count) {
    std::vector<std::uint64_t> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(pos.key());
        pos.make_move(moves[i]);
    }
    return keys;
}

// How the game stands at pos, reached through the positions of previous_keys.
GameEnd end_of_game(const Position& pos, const std::vector<std::uint64_t>& previous_keys) {
    if (count_legal(pos) == 0) {
        if (!pos.in_check()) return {true, "1/2-1/2 {Stalemate}", "Stalemate: draw"};
        if (pos.side_to_move() == BLACK) return {true, "1-0 {White mates}", "Checkmate: White wins"};
        return {true, "0-1 {Black mates}", "Checkmate: Black wins"};
    }
    if (pos.is_insufficient_material())
        return {true, "1/2-1/2 {Draw by insufficient material}", "Draw by insufficient material"};
    if (pos.halfmove_clock() >= FIFTY_MOVE_PLIES)
        return {true, "1/2-1/2 {Draw by fifty move rule}", "Draw by the fifty-move rule"};

    // Only positions since the last capture or pawn move can repeat this one,
    // and only those with the same side to move.
    const int window = std::min(pos.halfmove_clock(), int(previous_keys.size()));
    int seen = 1;
    for (int back = 2; back <= window; back += 2)
        if (previous_keys[previous_keys.size() - std::size_t(back)] == pos.key()) ++seen;
    if (seen >= 3) return {true, "1/2-1/2 {Draw by repetition}", "Draw by repetition"};
    return {};
}

}  // namespace

ChessGame::ChessGame() { reset(Position()); }

void ChessGame::reset(const Position& start) {
    start_ = start;
    current_ = start;
    moves_.clear();
    cursor_ = 0;
    tags_.clear();
    loaded_result_.clear();
}

std::string ChessGame::variant() const { return "chess"; }

void ChessGame::new_game() { reset(Position()); }

bool ChessGame::set_position(std::string_view text, std::string& error) {
    text = trim(text, WHITE_SPACE);
    if (text.empty()) {
        error = "empty position text";
        return false;
    }
    const bool bare = text.find_first_of(" \t") == std::string_view::npos;
    const auto pos = bare ? position_from_placement(text, current_, error) : Position::from_fen(text, error);
    if (!pos) return false;
    reset(*pos);
    return true;
}

std::string ChessGame::position_text() const { return current_.fen(); }

std::string ChessGame::moves_text() const {
    std::string text;
    for (int i = 0; i < cursor_; ++i) {
        if (i) text += ' ';
        text += moves_[std::size_t(i)].to_uci();
    }
    return text;
}

int ChessGame::side_to_move() const { return current_.side_to_move() == WHITE ? 0 : 1; }

bool ChessGame::play_move(std::string_view move, std::string& error) {
    const auto legal = parse_uci_move(current_, trim(move, WHITE_SPACE));
    if (!legal) {
        error = "illegal move: " + std::string(move.substr(0, 16));
        return false;
    }
    moves_.resize(std::size_t(cursor_));
    moves_.push_back(*legal);
    loaded_result_.clear();
    current_.make_move(*legal);
    ++cursor_;
    return true;
}

WrittenMove ChessGame::read_written_move(std::string_view text) const {
    if (!has_san_form(text)) return {};
    const std::optional<Move> move = parse_san(current_, text);
    if (!move) return {true, {}};
    return {true, {move->to_uci()}};
}

bool ChessGame::undo() {
    if (cursor_ == 0) return false;
    --cursor_;
    current_.unmake_move(moves_[std::size_t(cursor_)]);
    return true;
}

bool ChessGame::redo() {
    if (cursor_ == int(moves_.size())) return false;
    current_.make_move(moves_[std::size_t(cursor_)]);
    ++cursor_;
    return true;
}

void ChessGame::to_start() {
    while (undo()) {
    }
}

void ChessGame::to_end() {
    while (redo()) {
    }
}

std::vector<std::uint64_t> ChessGame::previous_keys() const { return keys_along(start_, moves_, std::size_t(cursor_)); }

GameEnd ChessGame::game_end() const { return end_of_game(current_, previous_keys()); }

std::vector<std::string> ChessGame::think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                          const InfoSink& info) {
    const Position root = current_;
    if (!tables_) tables_ = std::make_unique<SearchTables>();
    const Move best = search_best_move(root, previous_keys(), limits, stop, info, *tables_);
    if (best.is_null()) return {};
    return {best.to_uci()};
}

Players ChessGame::players() const {
    PgnGame game;
    game.tags = tags_;
    return {known_tag_value(game.tag("White")), known_tag_value(game.tag("Black"))};
}

void ChessGame::set_players(const Players& players) {
    std::erase_if(tags_, [](const auto& tag) { return tag.first == "White" || tag.first == "Black"; });
    if (!players.first.empty()) tags_.emplace_back("White", players.first);
    if (!players.second.empty()) tags_.emplace_back("Black", players.second);
}

bool ChessGame::save(const std::string& path, std::string& error) const {
    PgnGame game;
    game.tags = tags_;
    if (game.tag("Date").empty()) game.tags.emplace_back("Date", today_as_tag());
    if (known_tag_value(game.tag("Event")).empty()) {
        std::erase_if(game.tags, [](const auto& tag) { return tag.first == "Event"; });
        game.tags.emplace_back("Event", std::string(OWN_GAME_EVENT));
    }
    game.start = start_;
    game.moves = moves_;

    // The result of the game as played to its last move.
    Position last = start_;
    for (const Move m : moves_) last.make_move(m);
    const GameEnd end = end_of_game(last, keys_along(start_, moves_, moves_.size()));
    if (end.over) {
        game.result = end.result_line.substr(0, end.result_line.find(' '));
    } else if (!loaded_result_.empty()) {
        game.result = loaded_result_;
    }
    const std::string text = write_pgn(game);

    return write_game_file(path, text, error);
}

bool ChessGame::load(const std::string& path, std::string& error) {
    std::string text;
    if (!read_game_file(path, MAX_GAME_FILE_BYTES, text, error)) return false;

    const auto game = read_pgn(text, error);
    if (!game) {
        error = path + ": " + error;
        return false;
    }
    reset(game->start);
    for (const auto& tag : game->tags)
        if (tag.first != "Result") tags_.push_back(tag);
    moves_ = game->moves;
    loaded_result_ = game->result;
    to_end();
    return true;
}

std::uint64_t ChessGame::perft(int depth) const {
    Position pos = current_;
    return chess::perft(pos, depth);
}

Notation ChessGame::notation() const {
    Notation notation;
    notation.first_number = start_.fullmove_number();
    notation.second_side_first = start_.side_to_move() == BLACK;
    notation.current = std::size_t(cursor_);
    Position position = start_;
    for (const Move m : moves_) {
        notation.moves.push_back(to_san(position, m));
        position.make_move(m);
    }
    return notation;
}

std::string ChessGame::notation_of(const std::vector<std::string>& move) const {
    if (move.size() != 1) return {};
    const std::optional<Move> legal = parse_uci_move(current_, move.front());
    return legal ? to_san(current_, *legal) : std::string();
}

std::vector<std::string> ChessGame::notation_of_line(const std::vector<std::string>& line) const {
    std::vector<std::string> written;
    Position position = current_;
    for (const std::string& text : line) {
        const std::optional<Move> legal = parse_uci_move(position, text);
        if (!legal) break;
        written.push_back(to_san(position, *legal));
        position.make_move(*legal);
    }
    return written;
}

bool ChessGame::go_to(std::size_t count) {
    if (count > moves_.size()) return false;
    while (std::size_t(cursor_) > count) undo();
    while (std::size_t(cursor_) < count) redo();
    return true;
}

}  // namespace tornval::chess
