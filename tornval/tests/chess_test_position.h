#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"

namespace tornval::chess {

// Positions the conversation tests meet again and again, as FEN.
inline const std::string START = std::string(START_FEN);
inline const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
inline const std::string AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
inline const std::string AFTER_E4_E5_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";

// The position of a FEN that a test relies on; a malformed one fails the test.
inline Position position_of(const std::string& fen) {
    std::string error;
    const std::optional<Position> pos = Position::from_fen(fen, error);
    EXPECT_TRUE(pos.has_value()) << fen << ": " << error;
    return pos.value_or(Position{});
}

// True when the coordinate move is legal in the position of the FEN.
inline bool is_legal_in(const std::string& fen, const std::string& move) {
    std::string error;
    const std::optional<Position> pos = Position::from_fen(fen, error);
    return pos && parse_uci_move(*pos, move).has_value();
}

// The same position with the colours swapped: ranks mirrored, pieces,
// side to move, castling rights and the en passant square changed over.
inline std::string colours_swapped(const std::string& fen) {
    std::vector<std::string> fields;
    std::string field;
    for (const char c : fen + " ") {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    const auto swap_case = [](std::string text) {
        for (char& c : text) {
            c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c)))
                                                            : char(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    };
    std::vector<std::string> ranks;
    std::string rank;
    for (const char c : fields[0] + "/") {
        if (c == '/') {
            ranks.insert(ranks.begin(), rank);
            rank.clear();
        } else {
            rank += c;
        }
    }
    std::string board;
    for (const std::string& r : ranks) {
        if (!board.empty()) board += '/';
        board += swap_case(r);
    }
    std::string castling = fields[2] == "-" ? "-" : "";
    if (fields[2] != "-") {
        for (const char c : std::string("KQkq")) {
            const char swapped =
                std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
            if (fields[2].find(swapped) != std::string::npos) castling += c;
        }
    }
    std::string en_passant = fields[3];
    if (en_passant != "-") en_passant[1] = en_passant[1] == '3' ? '6' : '3';
    std::string swapped = board;
    for (const std::string& part :
         {std::string(fields[1] == "w" ? "b" : "w"), castling, en_passant, fields[4], fields[5]}) {
        swapped += ' ';
        swapped += part;
    }
    return swapped;
}

}  // namespace tornval::chess
