#include "checkers/position_text.h"

#include <array>
#include <bit>
#include <vector>

namespace tornval::checkers {
namespace {

char piece_letter(const Board& board, int square) {
    const Bitboard bit = square_bit(square);
    if ((board.men[WHITE] & bit) != 0) {
        return 'P';
    }
    if ((board.kings[WHITE] & bit) != 0) {
        return 'K';
    }
    if ((board.men[BLACK] & bit) != 0) {
        return 'p';
    }
    if ((board.kings[BLACK] & bit) != 0) {
        return 'k';
    }
    return ' ';
}

std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t position = 0;
    while (position < text.size()) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
            ++position;
        }
        const std::size_t start = position;
        while (position < text.size() && text[position] != ' ' && text[position] != '\t') {
            ++position;
        }
        if (position > start) {
            fields.push_back(text.substr(start, position - start));
        }
    }
    return fields;
}

// Places one piece letter; false with error set when it cannot stand there.
bool place_piece(Board& board, char letter, int row, int column, std::string& error) {
    const int square = square_at(row, column);
    const std::string where = std::string(1, static_cast<char>('a' + column)) + static_cast<char>('1' + row);
    if (square == NO_SQUARE) {
        error = "piece on the light square " + where;
        return false;
    }
    const int colour = letter == 'P' || letter == 'K' ? WHITE : BLACK;
    const bool king = letter == 'K' || letter == 'k';
    (king ? board.kings : board.men)[colour] |= square_bit(square);
    return true;
}

}  // namespace

bool check_board(const Board& board, std::string& error) {
    const std::array<Bitboard, 4> sets{board.men[WHITE], board.kings[WHITE], board.men[BLACK], board.kings[BLACK]};
    Bitboard seen = 0;
    for (const Bitboard set : sets) {
        if ((seen & set) != 0) {
            error = "square " + square_name(std::countr_zero(seen & set)) + " holds two pieces";
            return false;
        }
        seen |= set;
    }
    for (const int colour : {WHITE, BLACK}) {
        const Bitboard crowned_men = board.men[colour] & (colour == WHITE ? 0xF0000000U : 0x0000000FU);
        if (crowned_men != 0) {
            error = "man on its crowning row at " + square_name(std::countr_zero(crowned_men));
            return false;
        }
        if (std::popcount(board.pieces(colour)) > MAX_PIECES_PER_SIDE) {
            // Named as checkers players name the sides: Black moves first.
            error = std::string("more than 12 pieces for ") + (colour == WHITE ? "Black" : "White");
            return false;
        }
    }
    return true;
}

std::string format_position(const Board& board) {
    std::string text;
    for (int row = 7; row >= 0; --row) {
        int empty_run = 0;
        for (int column = 0; column < 8; ++column) {
            const int square = square_at(row, column);
            const char letter = square == NO_SQUARE ? ' ' : piece_letter(board, square);
            if (letter == ' ') {
                ++empty_run;
                continue;
            }
            if (empty_run > 0) {
                text += static_cast<char>('0' + empty_run);
                empty_run = 0;
            }
            text += letter;
        }
        if (empty_run > 0) {
            text += static_cast<char>('0' + empty_run);
        }
        if (row > 0) {
            text += '/';
        }
    }
    text += board.side == WHITE ? " w" : " b";
    return text;
}

std::optional<Board> parse_position(std::string_view text, std::string& error) {
    const std::vector<std::string_view> fields = split_fields(text);
    if (fields.empty() || fields.size() > 2) {
        error = "expected a placement and an optional side to move";
        return std::nullopt;
    }
    Board board;
    int row = 7;
    int column = 0;
    for (const char letter : fields[0]) {
        if (letter == '/') {
            if (column != 8 || row == 0) {
                error = "rank " + std::to_string(row + 1) + " does not cover eight squares";
                return std::nullopt;
            }
            --row;
            column = 0;
        } else if (letter >= '1' && letter <= '8') {
            column += letter - '0';
            if (column > 8) {
                error = "rank " + std::to_string(row + 1) + " covers more than eight squares";
                return std::nullopt;
            }
        } else if (letter == 'P' || letter == 'K' || letter == 'p' || letter == 'k') {
            if (column >= 8) {
                error = "rank " + std::to_string(row + 1) + " covers more than eight squares";
                return std::nullopt;
            }
            if (!place_piece(board, letter, row, column, error)) {
                return std::nullopt;
            }
            ++column;
        } else {
            error = std::string("unexpected character '") + letter + "' in the placement";
            if (static_cast<unsigned char>(letter) < 32 || static_cast<unsigned char>(letter) > 126) {
                error = "unexpected character in the placement";
            }
            return std::nullopt;
        }
    }
    if (row != 0 || column != 8) {
        error = "the placement does not cover eight ranks of eight squares";
        return std::nullopt;
    }
    if (!check_board(board, error)) {
        return std::nullopt;
    }
    if (fields.size() == 2) {
        if (fields[1] == "w") {
            board.side = WHITE;
        } else if (fields[1] == "b") {
            board.side = BLACK;
        } else {
            error = "the side to move must be w or b";
            return std::nullopt;
        }
    }
    board.refresh_key();
    return board;
}

}  // namespace tornval::checkers
