#pragma once

#include <memory>

#include "chess/chess_game.h"
#include "uci/uci_client.h"

namespace tornval::uci {

// A game of chess whose moves are chosen by a UCI engine: the rules, the
// history and the files are tornval's; thinking asks the engine for its move
// ("position fen FIRST moves ..." and "go movetime") and checks it.
class BridgedChessGame : public chess::ChessGame {
public:
    // The part of the "st" time that the engine's move time leaves for starting and passing on its move.
    static constexpr int LINK_MARGIN_MS = 100;

    BridgedChessGame(std::shared_ptr<UciClient> engine, ReportSink report);

    void new_game() override;
    bool set_position(std::string_view text, std::string& error) override;
    bool load(const std::string& path, std::string& error) override;
    // The UCI engine's own name ("id name").
    [[nodiscard]] std::string engine_name() const override;
    [[nodiscard]] std::vector<std::string> think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                                 const InfoSink& info) override;

private:
    std::shared_ptr<UciClient> engine_;
    ReportSink report_;
};

}  // namespace tornval::uci
