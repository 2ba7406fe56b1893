// The board program: creates the engine session and its four windows in
// order, starts the engine right after the console and before any window is
// shown, then runs the event loop. -h, --help and --version answer without a window.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/marlivant_app.h"
#include "board/Unit1.h"
#include "settings/settings_path.h"
#include "windows/user_dialogs.h"

#ifndef MARLIVANT_VERSION
#define MARLIVANT_VERSION "0"
#endif

namespace {

constexpr int EXIT_USAGE = 2;

std::vector<std::string> arguments_after_program_name(const QStringList& arguments) {
    std::vector<std::string> result;
    for (qsizetype i = 1; i < arguments.size(); ++i) result.push_back(arguments[i].toStdString());
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the toolkit starts, so they need no display.
    const CommandLine asked = parse_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (asked.action) {
    case CommandLine::Action::HELP: std::fputs(usage_text().c_str(), stdout); return 0;
    case CommandLine::Action::VERSION: std::printf("marlivant %s\n", MARLIVANT_VERSION); return 0;
    case CommandLine::Action::ERROR:
        std::fprintf(stderr, "marlivant: %s\n%s", asked.error.c_str(), usage_text().c_str());
        return EXIT_USAGE;
    case CommandLine::Action::RUN: break;
    }

    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Marlivant"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("marlivant"));
    // Closing the board window ends the run even while the console is open.
    application.setQuitOnLastWindowClosed(false);

    MarlivantApp::Options options;
    // The toolkit has taken its own options out by now.
    CommandLine given = parse_command_line(arguments_after_program_name(QCoreApplication::arguments()));
    options.parameters = std::move(given.parameters);
    options.open_file = std::move(given.open_file);
    options.executable_dir = QCoreApplication::applicationDirPath().toStdString();
    options.settings_path = settings::settings_file_path(QCoreApplication::applicationFilePath().toStdString());

    const UserDialogs dialogs = UserDialogs::real();
    MarlivantApp app(std::move(options), dialogs);
    app.board().show();
    return application.exec();
}
