#include <QGuiApplication>
#include <QScreen>
#include <fstream>
#include <iterator>

#include "board/analysis_window.h"
#include "gui_fixture.h"

namespace {

// Places and sizes in the settings file that would hide a window.
class WindowBounds : public WindowsFixture {};

TEST_F(WindowBounds, ASizeOfZeroOrAPlaceOffTheScreenStillGivesUsableWindows) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::string form;
    };
    const std::vector<Case> cases = {
        {"a zero and a negative size", "Top=132\nLeft=297\nWidth=0\nHeight=-3\n"},
        {"far off the screen", "Top=-5000\nLeft=90000\n"},
        {"tiny, in a corner off the screen", "Top=-40\nLeft=-40\nWidth=33\nHeight=41\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(settings_path) << "[Form]\n" << c.form << "[frm_engine]\nWidth=0\nHeight=0\n";
        create_windows(default_parameters());
        EXPECT_GE(board->width(), TForm1::DESIGN_CLIENT_WIDTH / 2) << c.what;
        EXPECT_GE(board->height(), TForm1::DESIGN_CLIENT_HEIGHT / 2) << c.what;
        EXPECT_TRUE(screen.contains(board->pos())) << c.what << ": " << board->x() << "," << board->y();
        EXPECT_GE(console->width(), 648 / 2) << c.what;
        EXPECT_GE(console->height(), 548 / 2) << c.what;
        destroy_windows();
    }
}

TEST_F(WindowBounds, AWindowLargerThanTheScreenIsShrunkOntoItAndSavedSo) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::ofstream(settings_path) << "[Form]\nTop=132\nLeft=297\nWidth=99999\nHeight=99999\n"
                                 << "[frm_engine]\nWidth=99999\nHeight=5000\n"
                                 << "[Analysis]\nTop=0\nLeft=0\nWidth=40000\nHeight=99999\n";
    create_windows(default_parameters());
    const std::vector<QWidget*> windows = {board, console, &app->analysis()};
    for (QWidget* window : windows) {
        const QRect placed(window->pos(), window->size());
        EXPECT_TRUE(screen.contains(placed)) << window->objectName().toStdString() << ": " << placed.x() << ","
                                             << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_GE(window->width(), screen.width() / 2) << "shrunk to the screen, not below it";
    }
    ASSERT_TRUE(app->save_settings());
    std::ifstream file(settings_path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("99999"), std::string::npos) << text;
    EXPECT_NE(text.find("Width=" + std::to_string(board->width())), std::string::npos) << text;
}

TEST_F(WindowBounds, AWindowOnTheScreenKeepsItsPlaceAndSize) {
    std::ofstream(settings_path) << "[Form]\nTop=40\nLeft=50\nWidth=300\nHeight=250\n";
    create_windows(default_parameters());
    EXPECT_EQ(board->pos(), QPoint(50, 40));
    EXPECT_EQ(board->size(), QSize(300, 250));
}

}  // namespace
