#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "checkers/movegen.h"
#include "checkers/position_text.h"
#include "checkers/square.h"
#include "chess/chess_game.h"
#include "chess/movegen.h"
#include "game.h"
#include "protocol/game_factory.h"
#include "protocol_engine_process.h"
#include "support/temporary_directory.h"

namespace tornval::testing {
namespace {

namespace fs = std::filesystem;

constexpr int GAMES = 1000;
constexpr int GAMES_PER_ENGINE = 100;
constexpr int MAX_ACTIONS = 100;

// The legal moves of the side to move, each as the hops the protocol takes one by one.
std::vector<std::vector<std::string>> legal_moves(const Game& game) {
    std::vector<std::vector<std::string>> moves;
    if (const auto* chess_game = dynamic_cast<const chess::ChessGame*>(&game)) {
        chess::MoveList list;
        chess::generate_legal(chess_game->position(), list);
        for (const chess::Move move : list) moves.push_back({move.to_uci()});
        return moves;
    }
    std::string error;
    const std::optional<checkers::Board> board = checkers::parse_position(game.position_text(), error);
    if (!board) return moves;
    checkers::MoveList list;
    checkers::generate_moves(*board, list);
    for (const checkers::Move& move : list) {
        std::vector<std::string> hops;
        int from = move.from;
        for (int hop = 0; hop < move.hop_count; ++hop) {
            hops.push_back(checkers::square_name(from) + checkers::square_name(move.landings[std::size_t(hop)]));
            from = move.landings[std::size_t(hop)];
        }
        moves.push_back(hops);
    }
    return moves;
}

// One game of random moves, undos, redos, jumps to either end, and saves
// followed by loads, played by the engine and by the model side by side.
// After every step the engine's position, move list and every other line
// it wrote must be the model's.
class SoakGame {
public:
    SoakGame(EngineProcess& engine, const std::string& variant, fs::path file)
        : engine_(engine), model_(protocol::make_game(variant)), file_(std::move(file)) {
        engine_.send("variant " + variant);
        engine_.send("force");
        ++variant_lines_;
    }

    ::testing::AssertionResult play(std::mt19937& random) {
        for (int action = 0; action < MAX_ACTIONS && !model_->game_end().over; ++action) {
            const unsigned roll = random() % 100;
            bool moved = false;
            if (roll < 6 && cursor_ > 0) {
                step_whole_move("undo", -1);
            } else if (roll < 10 && cursor_ < hops_per_move_.size()) {
                step_whole_move("redo", +1);
            } else if (roll < 11) {
                engine_.send("up");
                model_->to_start();
                cursor_ = 0;
            } else if (roll < 12) {
                engine_.send("end");
                model_->to_end();
                cursor_ = hops_per_move_.size();
            } else if (roll < 14) {
                // Saving writes the whole game; loading it stands at its last position.
                engine_.send("save " + file_.string());
                engine_.send("load " + file_.string());
                ++variant_lines_;
                model_->to_end();
                cursor_ = hops_per_move_.size();
            } else {
                play_random_move(random);
                moved = true;
            }
            if (::testing::AssertionResult same = same_as_model(moved); !same)
                return same << " (action " << action << ")";
        }
        return ::testing::AssertionSuccess();
    }

private:
    // Undo and redo go by whole moves, so every position is one a move starts from.
    void step_whole_move(const std::string& command, int direction) {
        const std::size_t move = direction < 0 ? cursor_ - 1 : cursor_;
        for (int hop = 0; hop < hops_per_move_[move]; ++hop) {
            engine_.send(command);
            (void)(direction < 0 ? model_->undo() : model_->redo());
        }
        cursor_ = direction < 0 ? cursor_ - 1 : cursor_ + 1;
    }

    void play_random_move(std::mt19937& random) {
        const std::vector<std::vector<std::string>> moves = legal_moves(*model_);
        const std::vector<std::string>& hops = moves[random() % moves.size()];
        for (const std::string& hop : hops) {
            engine_.send(hop);
            std::string error;
            EXPECT_TRUE(model_->play_move(hop, error)) << hop << ": " << error;
        }
        hops_per_move_.resize(cursor_);
        hops_per_move_.push_back(int(hops.size()));
        ++cursor_;
    }

    ::testing::AssertionResult same_as_model(bool moved) {
        std::vector<std::string> other_lines;
        engine_.send("getboard");
        const std::optional<std::string> position = engine_.read_until_prefix("position ", &other_lines);
        if (!position) return ::testing::AssertionFailure() << "no position reply";
        if (position->substr(9) != model_->position_text())
            return ::testing::AssertionFailure() << *position << " instead of " << model_->position_text();
        // A move that ends the game is answered with its position, the result
        // and the status, before the reply to getboard.
        const GameEnd end = model_->game_end();
        if (moved && end.over) {
            std::vector<std::string> end_lines;
            const std::optional<std::string> reply = engine_.read_until_prefix("position ", &end_lines);
            if (reply != position) return ::testing::AssertionFailure() << "the getboard reply after the end differs";
            if (end_lines != std::vector<std::string>{end.result_line, end.status_line})
                return ::testing::AssertionFailure()
                       << "the end said: " << (end_lines.empty() ? "(nothing)" : end_lines.front());
        }
        // A change of variant and a load name the game played.
        const std::vector<std::string> expected(std::exchange(variant_lines_, 0), "# variant " + model_->variant());
        if (other_lines != expected)
            return ::testing::AssertionFailure()
                   << "unexpected lines, the first: " << (other_lines.empty() ? "(none)" : other_lines.front());
        const std::string moves = engine_.moves();
        if (moves != model_->moves_text())
            return ::testing::AssertionFailure() << "moves " << moves << " instead of " << model_->moves_text();
        return ::testing::AssertionSuccess();
    }

    EngineProcess& engine_;
    std::unique_ptr<Game> model_;
    fs::path file_;
    std::vector<int> hops_per_move_;  // of every move of the game, also those undone
    std::size_t cursor_ = 0;          // whole moves played up to the current position
    std::size_t variant_lines_ = 0;   // "# variant" lines due before the next position
};

// A thousand games of random legal moves through the protocol, half of each
// game, with undo, redo, save and load mixed in: the engine never fails,
// never says anything unexpected, and always stands where the model does.
TEST(ProtocolSoak, ThousandRandomGamesAgreeWithTheModelThroughout) {
    TemporaryDirectory directory;
    std::mt19937 random(20261215);
    for (int first = 0; first < GAMES; first += GAMES_PER_ENGINE) {
        EngineProcess engine;
        ASSERT_TRUE(engine.started());
        for (int game = first; game < first + GAMES_PER_ENGINE; ++game) {
            SoakGame soak(engine, game % 2 == 0 ? "chess" : "checkers", directory.path() / "soak.mvg");
            ASSERT_TRUE(soak.play(random)) << "game " << game;
        }
        engine.send("quit");
        ASSERT_EQ(engine.wait_exit(), 0);
    }
}

}  // namespace
}  // namespace tornval::testing
