#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chess/position.h"
#include "chess/search.h"
#include "chess/search_tables.h"
#include "engine.h"

namespace match {

// tornval's chess search run inside this program at a node count or a
// depth a move: no program to start, and for the same positions the same
// moves every time, as self-play data wants. Its transposition table lives
// on from game to game until clear().
class ChessSearchEngine final : public Engine {
public:
    explicit ChessSearchEngine(const std::string& name);

    // Takes nodes=N or depth=N only.
    bool start(const TimeControl& control, std::string& error) override;
    bool new_game(const std::string& start_position, std::string& error) override;
    EngineReply play(const std::vector<std::string>& moves, int side, const TimeControl& control,
                     const Clocks& clocks) override;
    void stop() override {}

    // Searches pos to max_nodes (0: no limit) and max_depth (0: none);
    // game_history holds the keys of the positions played before it, oldest
    // first.
    [[nodiscard]] tornval::chess::SearchResult search(const tornval::chess::Position& pos,
                                                      const std::vector<std::uint64_t>& game_history,
                                                      std::uint64_t max_nodes, int max_depth = 0);
    // Forgets what earlier searches stored in the table and history.
    void clear();

private:
    std::optional<tornval::chess::Position> start_;
    std::atomic<bool> stop_{false};
    // Kept from search to search and game to game until clear().
    tornval::chess::SearchTables tables_;
};

// A score of tornval's chess search as the runner counts scores: a mate in
// n moves DECISIVE_SCORE - n, a loss the negative.
[[nodiscard]] int runner_score(int search_score);

}  // namespace match
