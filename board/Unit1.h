#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "board/board_picture.h"
#include "board/engine_options.h"
#include "board/move_entry.h"
#include "board/position_poller.h"
#include "settings/settings.h"

class AnalysisWindow;
class BoardView;
class ElidedLabel;
class EngineSession;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class RefusalReporter;
class TAboutBox;
class Tfrm_engine;
class PromotionChoice;
class Tfrm_readme;
struct UserDialogs;

// The board window: the menus, the board picture (composed off-screen by
// BoardPicture) stretched onto the board area, move entry, and the 100 ms
// tick (on the session's clock, right after each reading) that reads the
// engine's replies back from the session's transcript. Every command goes to
// the engine through the session. Saving the settings and ending the run are
// the program's: the window asks for them by signals.
class TForm1 : public QMainWindow, private PollerHost {
    Q_OBJECT
public:
    static constexpr int DESIGN_CLIENT_WIDTH = 380;
    static constexpr int DESIGN_CLIENT_HEIGHT = 342;
    static constexpr int DESIGN_TOP = 132;
    static constexpr int DESIGN_LEFT = 297;
    static constexpr int STATUS_BAR_HEIGHT = 19;

    // The other windows the menus open.
    struct Companions {
        Tfrm_engine* console = nullptr;
        TAboutBox* about = nullptr;
        Tfrm_readme* readme = nullptr;
        AnalysisWindow* analysis = nullptr;
        // Lets the user choose another engine, which goes on with the game.
        std::function<void()> change_engine;
    };

    // Composes the board picture, with the title picture named after
    // title_engine_path, then runs FormCreate: the settings.
    TForm1(EngineSession& session, const UserDialogs& dialogs, const settings::Settings& settings,
           const std::string& title_engine_path, QWidget* parent = nullptr);
    ~TForm1() override;

    void set_companions(Companions companions);
    // Loads the saved game at path, as Load game as does, once the start-up
    // commands have gone to the engine.
    void open_after_startup(const QString& path);
    // For an engine started after the run's start: the start-up exchange
    // (the last game, the options as the menus stand, "getboard"), the board
    // drawn afresh from its answer. Before the tenth tick, that tick sends it.
    void send_startup_exchange();
    // Until every window exists the timer does nothing.
    void set_forms_ready(bool ready) { forms_ready_ = ready; }
    // Whether the session's clock runs Timer1Timer (on from the start);
    // tests that drive the ticks themselves turn it off.
    void set_polling(bool on) { polling_ = on; }

    // Game menu
    void New1Click();
    void Reversboard1Click();
    void Go1Click();
    void Force1Click();
    void Homeup1Click();
    void Enddown1Click();
    void Undo1Click();
    void Redo1Click();
    void SaveGameAs1Click();
    void Loadgameas1Click();
    void Synchronize1Click();
    void Debug1Click();
    void Changeengine1Click();
    void Copy1Click();
    void Load1Click();
    void Copyposition1Click();
    void Pastposition1Click();
    void Exit1Click();
    // Options menu
    void chess1Click();
    void checkers1Click();
    // Options > Strength...: asks for an Elo, which replaces the Knowledge
    // level until a Knowledge item is picked; its top is Knowledge 3.
    void Strength1Click();
    // Asks for the settings to be written (settings_save_requested).
    void Save1Click();
    // View menu: opens or closes the window Moves and analysis.
    void Movesandanalysis1Click();
    // Help menu
    void Getstart1Click();
    void About1Click();

    void Timer1Timer();
    void FormMouseDown(int x, int y);
    void FormMouseMove(bool left_button_held);
    void FormMouseUp(int x, int y);
    // True when the key was one of the four arrows.
    bool FormKeyDown(int key);
    void FormPaint();
    void paint_board();
    // Shows the title picture on the board and the text in the status bar at
    // once, for a wait in which no event is handled (the end of the run).
    void show_title_and_status(const QString& text);
    // Writes the caption last set, with the engine's state, into the window title.
    void show_caption();
    void draw_position(const std::string& text) override;

    [[nodiscard]] int get_time_sec() const override;
    void set_time_sec(int seconds);
    // The Time and Knowledge options; setting them also sets the menus' marks.
    [[nodiscard]] const engine_options::Options& options() const { return options_; }
    void set_options(const engine_options::Options& options);
    [[nodiscard]] const std::string& game_type() const { return game_type_; }
    // Sets game_type and checks chess when it is "chess" exactly, checkers otherwise.
    void set_game_type(std::string type);
    // Whether the title says that the engine plays no side (after Stop or
    // Past moves, until Go or New).
    [[nodiscard]] bool engine_waits() const { return engine_waits_; }
    // The board's share of the settings: its bounds, Debug and the options.
    void gather_settings(settings::Settings& value) const;

    [[nodiscard]] bool reversed() const;
    [[nodiscard]] QRect board_area() const;
    [[nodiscard]] const BoardPicture& picture() const { return picture_; }
    [[nodiscard]] const QImage& img_board() const { return picture_.image(); }
    [[nodiscard]] const QImage& img_phone() const { return picture_.squares(); }
    [[nodiscard]] const PositionPoller& poller() const { return poller_; }
    [[nodiscard]] const std::string& board_text() const { return poller_.board_text(); }
    [[nodiscard]] int last_click_col() const { return last_click_col_; }
    [[nodiscard]] int last_click_row() const { return last_click_row_; }
    [[nodiscard]] bool dragging() const { return dragging_; }
    [[nodiscard]] QString status_text() const;
    [[nodiscard]] BoardView* board_view() const { return board_view_; }
    // The choice of the piece a pawn becomes while it is open, else nullptr.
    [[nodiscard]] PromotionChoice* promotion_choice() const;

signals:
    // Options > Save: the settings of every window are to be written.
    void settings_save_requested();
    // Game > Exit or the window's close: the run is to end (once, however asked).
    void shutdown_requested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // PollerHost
    [[nodiscard]] bool forms_ready() const override { return forms_ready_; }
    [[nodiscard]] const Transcript& transcript() const override;
    [[nodiscard]] std::string prog_name() const override;
    void set_caption(const std::string& text) override;
    void set_application_title(const std::string& text) override;
    [[nodiscard]] int checked_knowledge() const override;
    [[nodiscard]] int chosen_elo() const override;
    void mark_square(int index) override;
    void paint() override;
    void set_status(const std::string& text) override;
    void send_command(const std::string& text) override;

    void build_menus();
    void FormCreate(const settings::Settings& settings);
    void apply_settings(const settings::Settings& value);
    // Sends the command, then asks for the board to see what it did.
    void send_then_getboard(std::string_view command);
    void choose_time(int seconds);
    void choose_knowledge(int level);
    // Checks the Time, Knowledge and Strength items as the options say.
    void show_options();
    void press_at(int x, int y);
    // Opens the choice of the piece at the view cell the pawn goes to; the
    // move goes out with the piece chosen, and nothing when it is closed.
    void choose_promotion(const std::string& move, move_entry::Cell target);
    // Sends "load " and the path, showing a refusal, then Synchronize.
    void load_game(const QString& path);
    // Another game is shown (New, a load, a paste, another game played):
    // the window Moves and analysis keeps nothing of the last one.
    void clear_analysis();
    void set_engine_waits(bool waits);
    // The engine said which game it plays: the pictures, the Game type
    // marks, the Moves window and the saved game type follow it.
    void follow_variant(const std::string& variant);
    [[nodiscard]] QString first_dialog_directory() const;
    // Connects the board area's mouse, key and size signals to the handlers.
    void connect_view();

    EngineSession& session_;
    const UserDialogs& dialogs_;
    Companions companions_;
    bool forms_ready_ = false;
    std::string game_type_ = std::string(settings::DEFAULT_GAME_TYPE);
    engine_options::Options options_;
    BoardPicture picture_;
    // The caption last set (the engine's name) and whether the title shows a running engine.
    std::string caption_ = "Marlivant";
    bool running_shown_ = true;
    bool engine_waits_ = false;
    BoardView* board_view_ = nullptr;
    ElidedLabel* status_label_ = nullptr;
    std::string status_line_;  // the transcript line the status bar shows
    PositionPoller poller_;
    int last_click_col_ = 0;
    int last_click_row_ = 0;
    bool dragging_ = false;
    QPointer<PromotionChoice> promotion_choice_;
    bool first_save_dialog_ = true;
    bool first_open_dialog_ = true;
    QString save_dialog_directory_;
    QString open_dialog_directory_;
    QString last_game_folder_;  // where a game was last saved or opened
    QString game_to_open_;      // given on the command line, until loaded
    RefusalReporter* refusals_ = nullptr;

    QAction* Reversboard1 = nullptr;
    QAction* Debug1 = nullptr;
    QAction* chess1 = nullptr;
    QAction* checkers1 = nullptr;
    std::array<QAction*, engine_options::TIME_SECONDS.size()> time_items_{};           // ime1: 3 to 30 sec
    std::array<QAction*, engine_options::KNOWLEDGE_LEVELS.size()> knowledge_items_{};  // Knowledge1: 1, 2, 3
    QAction* strength_item_ = nullptr;                                                 // Strength1
    QStatusBar* StatusBar1 = nullptr;
    bool polling_ = true;
};
