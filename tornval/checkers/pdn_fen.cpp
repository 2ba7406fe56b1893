#include "checkers/pdn_fen.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "checkers/position_text.h"

namespace tornval::checkers {
namespace {

constexpr std::size_t MAX_SHOWN_ITEM = 24;

// The text with unprintable bytes replaced, for error texts.
std::string printable(std::string_view text) {
    std::string result;
    for (const char letter : text) {
        const auto code = static_cast<unsigned char>(letter);
        result += code >= 32 && code < 127 ? letter : '?';
    }
    return result;
}

std::string list_squares(const Board& board, int colour) {
    std::string text;
    for (int square = 0; square < SQUARE_COUNT; ++square) {
        const Bitboard bit = square_bit(square);
        if ((board.pieces(colour) & bit) == 0) {
            continue;
        }
        if (!text.empty()) {
            text += ',';
        }
        if ((board.kings[colour] & bit) != 0) {
            text += 'K';
        }
        text += std::to_string(square + 1);
    }
    return text;
}

// Reads one piece list of a FEN, such as "K30,21-24,K9", onto colour's pieces.
bool read_piece_list(std::string_view list, int colour, Board& board, std::string& error) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view item = list.substr(start, end - start);
        start = end + 1;
        if (item.empty()) {
            continue;
        }
        const bool king = item[0] == 'K' || item[0] == 'k';
        if (king) {
            item.remove_prefix(1);
        }
        const std::size_t dash = item.find('-');
        const std::string_view first_text = item.substr(0, dash);
        std::string_view last_text = dash == std::string_view::npos ? first_text : item.substr(dash + 1);
        if (!last_text.empty() && (last_text[0] == 'K' || last_text[0] == 'k')) {
            last_text.remove_prefix(1);
        }
        const auto first = parse_square_number(first_text);
        const auto last = parse_square_number(last_text);
        if (!first || !last || *last < *first) {
            error = "bad square '" + printable(item.substr(0, MAX_SHOWN_ITEM)) + "' in the FEN";
            return false;
        }
        for (int square = *first; square <= *last; ++square) {
            if ((board.occupied() & square_bit(square)) != 0) {
                error = "square " + std::to_string(square + 1) + " is listed twice in the FEN";
                return false;
            }
            (king ? board.kings : board.men)[colour] |= square_bit(square);
        }
    }
    return true;
}

}  // namespace

std::string format_pdn_fen(const Board& board) {
    return std::string(board.side == WHITE ? "B" : "W") + ":W" + list_squares(board, BLACK) + ":B" +
           list_squares(board, WHITE);
}

std::optional<Board> parse_pdn_fen(std::string_view text, std::string& error) {
    std::string compact;
    for (const char letter : text) {
        if (std::isspace(static_cast<unsigned char>(letter)) == 0 && letter != '"') {
            compact += letter;
        }
    }
    while (!compact.empty() && compact.back() == '.') {
        compact.pop_back();
    }
    if (compact.empty() || (compact[0] != 'B' && compact[0] != 'W') || (compact.size() > 1 && compact[1] != ':')) {
        error = "the FEN must begin with B or W and a colon";
        return std::nullopt;
    }
    Board board;
    board.side = compact[0] == 'B' ? WHITE : BLACK;
    std::size_t start = 2;
    while (start < compact.size()) {
        std::size_t end = compact.find(':', start);
        if (end == std::string::npos) {
            end = compact.size();
        }
        const std::string_view field = std::string_view(compact).substr(start, end - start);
        start = end + 1;
        if (field.empty()) {
            continue;
        }
        if (field[0] != 'W' && field[0] != 'B') {
            error = "a FEN piece list must begin with W or B";
            return std::nullopt;
        }
        if (!read_piece_list(field.substr(1), field[0] == 'B' ? WHITE : BLACK, board, error)) {
            return std::nullopt;
        }
    }
    if (!check_board(board, error)) {
        return std::nullopt;
    }
    board.refresh_key();
    return board;
}

}  // namespace tornval::checkers
