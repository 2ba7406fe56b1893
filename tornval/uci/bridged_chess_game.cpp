/*
 * Plays chess with a UCI engine choosing the moves, while ChessGame keeps the position and the
 * rules. Each new game, accepted position or successful load is passed on to the engine as a new
 * game. To think, the whole game is sent as text and the engine's answer is checked against the
 * current position.
 */
#include "uci/bridged_chess_game.h"

#include <algorithm>
#include <utility>

#include "chess/movegen.h"
#include "protocol/command.h"

namespace tornval::uci {

BridgedChessGame::BridgedChessGame(std::shared_ptr<UciClient> engine, ReportSink report)
    : engine_(std::move(engine)), report_(std::move(report)) {
    engine_->new_game();
}

void BridgedChessGame::new_game() {
    ChessGame::new_game();
    engine_->new_game();
}

bool BridgedChessGame::set_position(std::string_view text, std::string& error) {
    // The engine is told only after the game has accepted the text; a refused position leaves it
    // undisturbed.
    if (!ChessGame::set_position(text, error)) return false;
    engine_->new_game();
    return true;
}

bool BridgedChessGame::load(const std::string& path, std::string& error) {
    if (!ChessGame::load(path, error)) return false;
    engine_->new_game();
    return true;
}

std::string BridgedChessGame::engine_name() const { return engine_->engine_name(); }

std::vector<std::string> BridgedChessGame::think(const SearchLimits& limits, const std::atomic<bool>& stop,
                                                 const InfoSink& info) {
    const std::string moves = moves_text();
    SearchRequest request;
    request.position = "position fen " + start_position().fen() + (moves.empty() ? "" : " moves " + moves);
    // Keeps a margin back from the limit, but asks for at least the margin itself, so a tiny limit
    // cannot give zero or a negative time.
    request.move_time_ms = std::max(limits.max_seconds * 1000 - LINK_MARGIN_MS, LINK_MARGIN_MS);
    request.knowledge = limits.knowledge;
    request.elo = limits.elo;
    const std::string move = engine_->best_move(request, stop, info);
    // stop is read again after the search, so a move that arrives once stopping was asked is
    // dropped.
    if (move.empty() || stop) return {};
    const std::optional<chess::Move> legal = chess::parse_uci_move(position(), move);
    if (!legal) {
        report_("error (uci engine): the engine answered a move that is not legal here: " + protocol::echo_text(move));
        return {};
    }
    return {legal->to_uci()};
}

}  // namespace tornval::uci
