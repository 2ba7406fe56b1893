// The board program: creates its four windows in order, starts the engine
// through the console before any window is shown, then runs the event loop.
#include <QApplication>
#include <memory>

#include "app/application_state.h"
#include "board/Unit1.h"
#include "engine/frm_engine_u.h"
#include "settings/settings_path.h"
#include "windows/AboutBox_u.h"
#include "windows/frm_readme_u.h"

int main(int argc, char* argv[]) {
    AppContext context;
    context.forms_ready = false;
    QApplication application(argc, argv);
    context.set_application_title("Marlivant");
    // Closing the board window ends the run even while the console is open.
    application.setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) context.parameters.push_back(arguments[i].toStdString());
    context.executable_dir = QCoreApplication::applicationDirPath().toStdString();
    context.settings_path = settings::settings_file_path(QCoreApplication::applicationFilePath().toStdString());

    auto board = std::make_unique<TForm1>(context);
    context.board = board.get();
    auto console = std::make_unique<Tfrm_engine>(context);
    context.console = console.get();
    auto about = std::make_unique<TAboutBox>(context);
    context.about = about.get();
    auto readme = std::make_unique<Tfrm_readme>(context);
    context.readme = readme.get();
    context.forms_ready = true;

    board->show();
    const int result = application.exec();

    // Last created first; the console's destruction asks the engine to quit.
    context.forms_ready = false;
    context.readme = nullptr;
    readme.reset();
    context.about = nullptr;
    about.reset();
    context.console = nullptr;
    console.reset();
    context.board = nullptr;
    board.reset();
    return result;
}
