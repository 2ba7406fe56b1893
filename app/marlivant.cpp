// The board program: creates the engine session and its four windows in
// order, starts the engine through the console before any window is shown,
// then runs the event loop.
#include <QApplication>

#include "app/marlivant_app.h"
#include "board/Unit1.h"
#include "settings/settings_path.h"
#include "windows/user_dialogs.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Marlivant"));
    // Closing the board window ends the run even while the console is open.
    application.setQuitOnLastWindowClosed(false);

    MarlivantApp::Options options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) options.parameters.push_back(arguments[i].toStdString());
    options.executable_dir = QCoreApplication::applicationDirPath().toStdString();
    options.settings_path = settings::settings_file_path(QCoreApplication::applicationFilePath().toStdString());

    const UserDialogs dialogs = UserDialogs::real();
    MarlivantApp app(std::move(options), dialogs);
    app.board().show();
    return application.exec();
}
