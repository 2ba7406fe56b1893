#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search_info/search_info.h"

// One game of one variant as the protocol drives it: the first position, the
// moves played from it, and a cursor into them for undo and redo. Chess and
// checkers each implement it; the protocol knows nothing of their rules.
namespace tornval {

struct SearchLimits {
    int max_seconds = 7;  // never think longer than this per move
    int knowledge = 3;    // 1 beginner .. 3 full strength
    // An Elo to play at in place of the knowledge level (chess; checkers
    // plays the knowledge level nearest to it, which the protocol sets too).
    std::optional<int> elo;
};

struct GameEnd {
    bool over = false;
    std::string result_line;  // "1-0 {White mates}", "1/2-1/2 {Stalemate}", ...
    std::string status_line;  // "Checkmate: White wins", never holding '/'
};

// The players as a saved game names them: the side that moves first (White;
// in checkers the bottom side, PDN's Black) and the other; empty where unknown.
struct Players {
    std::string first;
    std::string second;
};

// A move as other programs write it, read at a game's current position.
struct WrittenMove {
    bool is_move = false;            // the text has the form of a move of the game's notation
    std::vector<std::string> moves;  // what play_move takes for it, in order; empty when it is not legal here
};

// The game's moves as players write them: standard algebraic notation for
// chess, the numbered squares of draughts notation for checkers.
struct Notation {
    std::vector<std::string> moves;  // every move, also those after the current position
    int first_number = 1;            // the number of the first move
    bool second_side_first = false;  // the first move is the second side's ("1... e5")
    std::size_t current = 0;         // how many of the moves lead to the current position
};

using search_info::SearchInfo;
// Receives the search's reports of its progress, which each protocol writes in its own form.
using InfoSink = std::function<void(const SearchInfo& info)>;
// Receives lines of text.
using LineSink = std::function<void(const std::string& line)>;

class Game {
public:
    virtual ~Game() = default;

    [[nodiscard]] virtual std::string variant() const = 0;  // "chess" or "checkers"
    virtual void new_game() = 0;
    // A position text ("setboard"); on success the history starts there.
    virtual bool set_position(std::string_view text, std::string& error) = 0;
    // The text after "position " on a getboard reply.
    [[nodiscard]] virtual std::string position_text() const = 0;
    // The moves from the first position to the current one, one space apart.
    [[nodiscard]] virtual std::string moves_text() const = 0;
    // 0 for the side that moves first (white, the bottom checkers side), 1 for the other.
    [[nodiscard]] virtual int side_to_move() const = 0;
    // Plays a move at the cursor, dropping any moves after it; false and an
    // error text when it is not legal.
    virtual bool play_move(std::string_view move, std::string& error) = 0;
    // A move in the notation saved games use (chess: standard algebraic
    // notation such as Nf3, exd5, O-O or e8=Q+; checkers: square numbers
    // such as 11-15 or 22x15x24), read at the current position.
    [[nodiscard]] virtual WrittenMove read_written_move(std::string_view text) const = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual void to_start() = 0;
    virtual void to_end() = 0;
    [[nodiscard]] virtual GameEnd game_end() const = 0;

    // The whole game in the notation players read.
    [[nodiscard]] virtual Notation notation() const = 0;
    // One move at the current position, as think returns it, in that
    // notation; empty when it is no legal move.
    [[nodiscard]] virtual std::string notation_of(const std::vector<std::string>& move) const = 0;
    // A line of play from the current position, each move as think's
    // information lines write it ("e2e4"; checkers "c3d4" or "a3c5e7"), in
    // that notation; it stops before the first move that is not legal.
    [[nodiscard]] virtual std::vector<std::string> notation_of_line(const std::vector<std::string>& line) const = 0;
    // Goes to the position after the first count moves of notation(); false
    // and no change when there are fewer.
    virtual bool go_to(std::size_t count) = 0;

    // Chooses the moves to play now (one chess move; every hop of a checkers
    // jump), empty when there is none. Works on its own copy of the position
    // and on what the game's searches keep from move to move, which nothing
    // else touches, so const readers may run meanwhile; returns soon after
    // stop is set.
    [[nodiscard]] virtual std::vector<std::string> think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                                         const InfoSink& info) = 0;

    // Who chooses the engine's moves, as saved games name it.
    [[nodiscard]] virtual std::string engine_name() const { return "tornval " TORNVAL_VERSION; }
    // The players the game's file named when it was loaded, or as set since.
    [[nodiscard]] virtual Players players() const = 0;
    // The players that the saved game names.
    virtual void set_players(const Players& players) = 0;

    [[nodiscard]] virtual bool save(const std::string& path, std::string& error) const = 0;
    virtual bool load(const std::string& path, std::string& error) = 0;
    [[nodiscard]] virtual std::uint64_t perft(int depth) const = 0;
};

}  // namespace tornval
