/*
 * Shows a QFileDialog set up by prepare_file_dialog on a temporary folder and reads its list view
 * back: with executables_only set, a script and a folder are listed and a text file is not.
 */
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include "support/temporary_directory.h"
#include "windows/user_dialogs.h"

namespace {

// The names a shown file dialog lists in its folder, once it has read it.
QStringList listed_names(QFileDialog& dialog, int expected) {
    dialog.show();
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list) return {};
    QStringList names;
    // The dialog's model reads the folder in the background, so the names are collected afresh
    // each round, for about three seconds at most. With fewer names than expected the partial list
    // is returned and the comparison fails.
    for (int attempt = 0; attempt < 300 && names.size() < expected; ++attempt) {
        QTest::qWait(10);
        names.clear();
        const QModelIndex folder = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(folder); ++row)
            names.push_back(list->model()->index(row, 0, folder).data().toString());
    }
    QTest::qWait(50);
    // Sorted so that the comparison doesn't depend on the order of the view.
    names.sort();
    return names;
}

TEST(SelectDialog, ListsTheFoldersAndRunnableFilesOfTheFolder) {
    TemporaryDirectory temp;
    (void)temp.script("engine", "exit 0");
    write_whole_file(temp / "notes.txt", "not a program\n");
    std::filesystem::create_directory(temp.path() / "more engines");
    QFileDialog dialog;
    UserDialogs::FileRequest request;
    request.filter = QStringLiteral("chess engine (*)");
    request.initial_directory = QString::fromStdString(temp.path().string());
    request.executables_only = true;
    prepare_file_dialog(dialog, request, QFileDialog::AcceptOpen);
    EXPECT_EQ(listed_names(dialog, 2), (QStringList{QStringLiteral("engine"), QStringLiteral("more engines")}));
}

}  // namespace
