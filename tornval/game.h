#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One game of one variant as the protocol drives it: the first position, the
// moves played from it, and a cursor into them for undo and redo. Chess and
// checkers each implement it; the protocol knows nothing of their rules.
namespace tornval {

struct SearchLimits {
    int max_seconds = 7;  // never think longer than this per move
    int knowledge = 3;    // 1 beginner .. 3 full strength
};

struct GameEnd {
    bool over = false;
    std::string result_line;  // "1-0 {White mates}", "1/2-1/2 {Stalemate}", ...
    std::string status_line;  // "Checkmate: White wins", never holding '/'
};

// Receives the search's information lines; each must begin with "#".
using InfoSink = std::function<void(const std::string& line)>;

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
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual void to_start() = 0;
    virtual void to_end() = 0;
    [[nodiscard]] virtual GameEnd game_end() const = 0;

    // Chooses the moves to play now (one chess move; every hop of a checkers
    // jump), empty when there is none. Works on its own copy of the position
    // and on what the game's searches keep from move to move, which nothing
    // else touches, so const readers may run meanwhile; returns soon after
    // stop is set.
    [[nodiscard]] virtual std::vector<std::string> think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                                         const InfoSink& info) = 0;

    [[nodiscard]] virtual bool save(const std::string& path, std::string& error) const = 0;
    virtual bool load(const std::string& path, std::string& error) = 0;
    [[nodiscard]] virtual std::uint64_t perft(int depth) const = 0;
};

}  // namespace tornval
