#include "windows/user_dialogs.h"

#include "windows/executable_files_filter.h"
#include "windows/strength_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <chrono>
#include <thread>

void prepare_file_dialog(QFileDialog& dialog, const UserDialogs::FileRequest& request, QFileDialog::AcceptMode mode) {
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    if (!request.initial_directory.isEmpty()) dialog.setDirectory(request.initial_directory);
    if (request.executables_only) {
        // Qt's own dialog takes a filter model; a desktop portal would not.
        // The dialog's own executable filter would hide the folders as well.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new ExecutableFilesFilter(&dialog));
    }
}

UserDialogs UserDialogs::real() {
    UserDialogs dialogs;
    dialogs.message = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    };
    dialogs.ask = [](QWidget* parent, const QString& caption, const QString& text) {
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
               QMessageBox::Yes;
    };
    dialogs.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text);
    };
    auto run = [](QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode) -> std::optional<QString> {
        QFileDialog dialog(parent, request.title);
        prepare_file_dialog(dialog, request, mode);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().first();
    };
    dialogs.open_file = [run](QWidget* parent, const FileRequest& request) {
        return run(parent, request, QFileDialog::AcceptOpen);
    };
    dialogs.save_file = [run](QWidget* parent, const FileRequest& request) {
        return run(parent, request, QFileDialog::AcceptSave);
    };
    dialogs.choose_elo = [](QWidget* parent, const EloRequest& request) {
        return StrengthDialog::ask(parent, request);
    };
    dialogs.open_url = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    dialogs.sleep = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    return dialogs;
}
