// The yardstick for the board's start-up: a bare Qt 6 main window of the
// board's size, with a menu bar and a status bar and nothing else, shown as
// soon as it is built.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    for (const char* caption : {"Game", "Options", "View", "Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(caption));
        menu->addAction(QStringLiteral("Item"));
    }
    auto* status = new QStatusBar(&window);
    status->addWidget(new QLabel(QStringLiteral("status"), status), 1);
    window.setStatusBar(status);
    window.setCentralWidget(new QWidget(&window));
    window.resize(380, window.menuBar()->sizeHint().height() + 342);
    window.show();
    return application.exec();
}
