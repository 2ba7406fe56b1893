#include "artwork_set.h"
#include "option_table.h"
#include "preview_sheet.h"

#include <QGuiApplication>

#include <cstdio>
#include <optional>
#include <string>

// Writes the board program's artwork into the directory given, and with
// --preview FILE also a magnified sheet of it for inspection.
int main(int argc, char* argv[]) {
    // Drawing needs no display: the offscreen platform serves the painter.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has taken its own options out of argc and argv.
    std::string directory_name;
    std::string preview_name;
    const tool_cli::OptionTable table{
        "artgen",
        "usage: artgen OUTPUT_DIRECTORY [--preview PREVIEW.png]\n\n"
        "Writes the board program's artwork into OUTPUT_DIRECTORY.\n",
        {
            {"OUTPUT_DIRECTORY", tool_cli::Takes::VALUE, "", "where the artwork goes", tool_cli::text(directory_name)},
            {"--preview", tool_cli::Takes::VALUE, "PREVIEW.png", "also a magnified sheet of it, for inspection",
             tool_cli::text(preview_name)},
        }};
    if (const std::optional<int> status = tool_cli::read_command_line(table, argc, argv)) {
        return *status;
    }
    if (directory_name.empty()) {
        return tool_cli::command_line_error(table.program, "usage: artgen OUTPUT_DIRECTORY [--preview PREVIEW.png]");
    }
    const QString directory = QString::fromLocal8Bit(directory_name.c_str());
    const QString preview = QString::fromLocal8Bit(preview_name.c_str());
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
