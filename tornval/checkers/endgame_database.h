#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checkers/board.h"

namespace tornval::checkers {

// The most pieces (both sides together) of a position the engine's
// database holds.
inline constexpr int ENDGAME_MAX_PIECES = 4;

// What the database knows of a position, for the side to move.
struct EndgameValue {
    enum class Outcome : std::uint8_t { DRAW, WIN, LOSS };
    Outcome outcome = Outcome::DRAW;
    // For a win or a loss: the plies to the end of the game when the winner
    // wins as fast as it can and the loser holds out as long as it can.
    int plies = 0;

    friend bool operator==(const EndgameValue&, const EndgameValue&) = default;
};

// How the positions of a database stand.
struct EndgameSummary {
    std::size_t positions = 0;
    std::size_t wins = 0;  // for the side to move
    std::size_t losses = 0;
    std::size_t draws = 0;
    int longest_plies = 0;  // the longest win or loss
};

// Every position with up to a given number of pieces, at least one a side,
// either side to move, with its value under perfect play, found by
// retrograde analysis: from the positions without a move back through the
// moves that lead to them. Draws by repetition or by the 40-move rule are
// not its business: a drawn position is one neither side can win.
class EndgameDatabase {
public:
    // Builds the database of positions with up to max_pieces pieces (2 to 4).
    [[nodiscard]] static std::unique_ptr<EndgameDatabase> build(int max_pieces);
    // Reads a database that save wrote for max_pieces pieces; nothing, with a
    // reason, for a missing, damaged or different file.
    [[nodiscard]] static std::unique_ptr<EndgameDatabase> load(const std::string& path, int max_pieces,
                                                               std::string& error);
    // Writes the database beside path and renames it over path.
    [[nodiscard]] bool save(const std::string& path, std::string& error) const;

    [[nodiscard]] int max_pieces() const { return max_pieces_; }
    // The value of board for its side to move; nothing when the board has
    // more pieces than the database holds. A side without pieces has lost.
    [[nodiscard]] std::optional<EndgameValue> probe(const Board& board) const;
    // Counts the positions by their value.
    [[nodiscard]] EndgameSummary summarize() const;
    // The bytes the values take.
    [[nodiscard]] std::size_t size_bytes() const { return values_.size(); }

private:
    explicit EndgameDatabase(int max_pieces);
    void solve_slice(std::size_t slice);

    int max_pieces_;
    // One byte a position: 0 a draw, else the plies to the end plus one; an
    // even number of plies is a loss for the side to move, an odd one a win.
    std::vector<std::uint8_t> values_;
};

// The engine's database: read from the cache folder
// ($XDG_CACHE_HOME/tornval, else ~/.cache/tornval), or built and stored
// there when it is not yet. The first call starts that in the background;
// the database is returned once ready, at once when wait is false (nullptr
// meanwhile), else after waiting for it.
[[nodiscard]] const EndgameDatabase* endgame_database(bool wait);

// Where the engine keeps its database; empty when there is no home folder.
[[nodiscard]] std::string endgame_database_path();

}  // namespace tornval::checkers
