#pragma once

#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "board/analysis_state.h"
#include "settings/settings.h"

class ElidedLabel;
class EngineSession;
class QPushButton;
class QTableWidget;
class ScoreGraph;

// The window "Moves and analysis" beside the board: the game's moves with
// the current one marked, the engine's thinking as a table, a graph of the
// scores and a hint. It reads the engine's lines as they arrive and asks the
// engine through the session, like every other command, only while it is
// open; closed, it reads and sends nothing.
class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* TITLE = "Moves and analysis";
    // Shown while a hint waits for the engine's own move.
    static constexpr const char* HINT_WAITING = "The hint comes after the engine's move...";

    explicit AnalysisWindow(EngineSession& session, QWidget* parent = nullptr);

    // Opens or closes the window.
    void toggle();
    // Goes to the position after the move in that cell of the move table.
    void move_clicked(int row, int column);
    // Asks the engine for the move it suggests.
    void hint_clicked();
    // Shows no game: no moves, thinking, hint, error, end or scores, until
    // the engine tells of the game now played.
    void clear_for_new_game();

    // Place, size and whether it is open, as the settings file keeps them.
    void apply_settings(const settings::Settings& value);
    // Heads the move columns with the names of the game's sides.
    void set_game_type(const std::string& game_type);
    void gather_settings(settings::Settings& value) const;

    [[nodiscard]] const analysis::AnalysisState& state() const { return state_; }
    [[nodiscard]] QTableWidget* move_table() const { return moves_; }
    [[nodiscard]] QTableWidget* thinking_table() const { return thinking_; }
    [[nodiscard]] ElidedLabel* hint_label() const { return hint_label_; }
    [[nodiscard]] ElidedLabel* end_label() const { return end_label_; }
    [[nodiscard]] ScoreGraph* score_graph() const { return graph_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void read_replies(const std::vector<engine_reply::Reply>& replies);
    void send(const std::string& command);
    // Shows the state just cleared; the moves are asked for with the engine's next lines.
    void show_cleared();
    void show_moves();
    void show_thinking();

    EngineSession& session_;
    analysis::AnalysisState state_;
    bool ever_shown_ = false;
    // The settings file held this window's section, or it has been shown.
    bool keep_settings_ = false;
    QTableWidget* moves_ = nullptr;
    ElidedLabel* end_label_ = nullptr;
    QTableWidget* thinking_ = nullptr;
    ScoreGraph* graph_ = nullptr;
    QPushButton* hint_button_ = nullptr;
    ElidedLabel* hint_label_ = nullptr;
};
