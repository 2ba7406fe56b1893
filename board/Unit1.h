#pragma once

#include <QImage>
#include <QMainWindow>
#include <string>

#include "board/artwork.h"
#include "board/position_poller.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class BoardView;
struct AppContext;

// The board window: the menus, the board picture composed off-screen and
// stretched onto the board area, move entry, and the timer that reads the
// engine's replies back from the console's transcript.
class TForm1 : public QMainWindow, private PollerHost {
    Q_OBJECT
public:
    static constexpr int DESIGN_CLIENT_WIDTH = 380;
    static constexpr int DESIGN_CLIENT_HEIGHT = 342;
    static constexpr int DESIGN_TOP = 132;
    static constexpr int DESIGN_LEFT = 297;
    static constexpr int STATUS_BAR_HEIGHT = 19;

    // Runs FormCreate: the drawing set-up, then the settings.
    explicit TForm1(AppContext& context, QWidget* parent = nullptr);
    ~TForm1() override;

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
    void Copy1Click();
    void Load1Click();
    void Copyposition1Click();
    void Pastposition1Click();
    void Exit1Click();
    // Options menu
    void N3sec1Click();
    void N5sec1Click();
    void N7sec1Click();
    void N10sec1Click();
    void N15sec1Click();
    void N20sec1Click();
    void N30sec1Click();
    void chess1Click();
    void checkers1Click();
    void N11Click();
    void N21Click();
    void N31Click();
    // Writes the settings file; false (after telling the user) when refused.
    bool Save1Click();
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
    void draw_title();
    void draw_position(const std::string& text) override;
    void draw_on_board(int x, int y, const QImage& picture);
    void draw_on_phone(int x, int y, const QImage& picture);
    void prepare_exit();

    [[nodiscard]] int get_time_sec() const override;
    void set_time_sec(int seconds);
    // Checks chess and unchecks checkers, or the reverse.
    void check_game_type(bool chess);
    void send_command(const std::string& text) override;

    [[nodiscard]] bool reversed() const;
    [[nodiscard]] QRect board_area() const;
    [[nodiscard]] const QImage& img_board() const { return img_board_; }
    [[nodiscard]] const QImage& img_phone() const { return img_phone_; }
    [[nodiscard]] PositionPoller& poller() { return poller_; }
    [[nodiscard]] const std::string& board_text() const { return poller_.board_text(); }
    [[nodiscard]] int last_click_col() const { return last_click_col_; }
    [[nodiscard]] int last_click_row() const { return last_click_row_; }
    [[nodiscard]] bool dragging() const { return dragging_; }
    [[nodiscard]] QString status_text() const;
    [[nodiscard]] BoardView* board_view() const { return board_view_; }
    void paint_onto(QWidget& view);

    QMenu* Game1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Reversboard1 = nullptr;
    QAction* Go1 = nullptr;
    QAction* Force1 = nullptr;
    QAction* Homeup1 = nullptr;
    QAction* Enddown1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* SaveGameAs1 = nullptr;
    QAction* Loadgameas1 = nullptr;
    QAction* Synchronize1 = nullptr;
    QAction* Debug1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Copyposition1 = nullptr;
    QAction* Pastposition1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* ime1 = nullptr;
    QAction* N3sec1 = nullptr;
    QAction* N5sec1 = nullptr;
    QAction* N7sec1 = nullptr;
    QAction* N10sec1 = nullptr;
    QAction* N15sec1 = nullptr;
    QAction* N20sec1 = nullptr;
    QAction* N30sec1 = nullptr;
    QMenu* Gametype1 = nullptr;
    QAction* chess1 = nullptr;
    QAction* checkers1 = nullptr;
    QMenu* Knowledge1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N21 = nullptr;
    QAction* N31 = nullptr;
    QAction* Save1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Getstart1 = nullptr;
    QAction* About1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // PollerHost
    [[nodiscard]] bool forms_ready() const override;
    [[nodiscard]] const Transcript& transcript() const override;
    [[nodiscard]] std::string prog_name() const override;
    void set_caption(const std::string& text) override;
    void set_application_title(const std::string& text) override;
    [[nodiscard]] int checked_knowledge() const override;
    void mark_square(int index) override;
    void paint() override;
    void set_status(const std::string& text) override;

    void build_menus();
    void FormCreate();
    void read_settings();
    void choose_time(int seconds);
    void choose_knowledge(QAction* item, int level);
    void press_at(int x, int y);
    [[nodiscard]] QString first_dialog_directory() const;
    bool FormCloseQuery();

    AppContext& context_;
    Artwork artwork_;
    QImage title_picture_;
    QImage img_phone_;
    QImage img_board_;
    BoardView* board_view_ = nullptr;
    QLabel* status_label_ = nullptr;
    std::string status_line_;  // the transcript line the status bar shows
    PositionPoller poller_;
    int last_click_col_ = 0;
    int last_click_row_ = 0;
    bool dragging_ = false;
    bool first_save_dialog_ = true;
    bool first_open_dialog_ = true;
    QString save_dialog_directory_;
    QString open_dialog_directory_;
    bool shutdown_done_ = false;
};
