#include "artwork_set.h"
#include "preview_sheet.h"

#include <QGuiApplication>

#include <cstdio>

// Writes the board program's artwork into the directory given, and with
// --preview FILE also a magnified sheet of it for inspection.
int main(int argc, char* argv[]) {
    // Drawing needs no display: the offscreen platform serves the painter.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString directory;
    QString preview;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--preview" && i + 1 < arguments.size())
            preview = arguments[++i];
        else if (directory.isEmpty() && !arguments[i].startsWith("--"))
            directory = arguments[i];
        else {
            std::fprintf(stderr, "artgen: unexpected argument %s\n", qPrintable(arguments[i]));
            return 2;
        }
    }
    if (directory.isEmpty()) {
        std::fprintf(stderr, "usage: artgen OUTPUT_DIRECTORY [--preview PREVIEW.png]\n");
        return 2;
    }
    const QStringList problems = write_artwork(directory, generate_artwork());
    for (const QString& problem : problems) std::fprintf(stderr, "artgen: %s\n", qPrintable(problem));
    if (!problems.isEmpty()) return 1;
    if (!preview.isEmpty()) {
        const QImage sheet = preview_sheet(directory);
        if (sheet.isNull() || !sheet.save(preview)) {
            std::fprintf(stderr, "artgen: cannot make the preview %s\n", qPrintable(preview));
            return 1;
        }
    }
    return 0;
}
