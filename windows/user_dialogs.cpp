#include "windows/user_dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <chrono>
#include <thread>

UserDialogs UserDialogs::real() {
    UserDialogs dialogs;
    dialogs.message = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    };
    dialogs.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text);
    };
    auto run = [](QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode) -> std::optional<QString> {
        QFileDialog dialog(parent, request.title);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(request.filter);
        if (!request.initial_directory.isEmpty()) dialog.setDirectory(request.initial_directory);
        if (request.executables_only) {
            // The Qt dialog honours this filter; a desktop portal would not.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().first();
    };
    dialogs.open_file = [run](QWidget* parent, const FileRequest& request) {
        return run(parent, request, QFileDialog::AcceptOpen);
    };
    dialogs.save_file = [run](QWidget* parent, const FileRequest& request) {
        return run(parent, request, QFileDialog::AcceptSave);
    };
    dialogs.open_url = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    dialogs.sleep = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    return dialogs;
}
