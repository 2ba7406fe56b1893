#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a searching engine reports of its progress, as values: the record
// that the searches fill, that each protocol writes in its own form, and
// that the readers of those forms give back. Plain C++ without Qt, shared by
// the board, tornval and the tools.
namespace search_info {

// A score from the side to move: centipawns, or moves to mate (negative when
// the side to move is mated), and whether it is only a bound.
struct Score {
    enum class Unit { CENTIPAWNS, MATE };
    enum class Bound { EXACT, LOWER, UPPER };
    Unit unit = Unit::CENTIPAWNS;
    int value = 0;
    Bound bound = Bound::EXACT;

    [[nodiscard]] static Score centipawns(int value) { return {Unit::CENTIPAWNS, value, Bound::EXACT}; }
    [[nodiscard]] static Score mate(int moves) { return {Unit::MATE, moves, Bound::EXACT}; }
    friend bool operator==(const Score&, const Score&) = default;
};

// The chances of a win, a draw and a loss for the side to move, in thousandths.
struct Wdl {
    int win = 0;
    int draw = 0;
    int loss = 0;
    friend bool operator==(const Wdl&, const Wdl&) = default;
};

// One report. A finished depth has depth, score and pv; a report on the
// root move about to be searched has depth, currmove and currmovenumber;
// one of the counts alone has no score and no pv; a message has only text.
// Moves are written as the engine's protocol writes them ("e2e4"; checkers
// "c3d4" or "a3c5e7").
struct SearchInfo {
    std::optional<int> depth;
    std::optional<int> seldepth;
    std::optional<int> multipv;  // 1 the best line; absent with one line of play
    std::optional<Score> score;
    std::optional<Wdl> wdl;
    std::optional<std::uint64_t> nodes;
    std::optional<std::uint64_t> nps;
    std::optional<int> hashfull;       // per mille
    std::optional<std::int64_t> time;  // milliseconds since the search began
    std::optional<std::string> currmove;
    std::optional<int> currmovenumber;  // from 1
    std::vector<std::string> pv;
    std::optional<std::string> text;  // a message for the reader ("info string" in UCI)

    friend bool operator==(const SearchInfo&, const SearchInfo&) = default;
};

}  // namespace search_info
