#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>
#include <optional>

#include "windows/elo_request.h"

class QWidget;

// The modal boxes and file dialogs the windows show. The program uses the
// real ones; tests put in their own so that no handler blocks on a dialog.
struct UserDialogs {
    // A modal box with an OK button.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> message;
    // A modal question with Yes and No buttons; true for Yes.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> ask;
    // The platform's error box for a failed file operation.
    std::function<void(QWidget* parent, const QString& text)> error;
    struct FileRequest {
        QString title;
        QString filter;             // "description (pattern)"
        QString initial_directory;  // empty: leave the dialog's own
        bool executables_only = false;
    };
    // The chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const FileRequest& request)> open_file;
    std::function<std::optional<QString>(QWidget* parent, const FileRequest& request)> save_file;
    // Opens a document in the desktop's default browser; false when none could.
    std::function<bool(const QString& url)> open_url;
    // The Strength dialog: the Elo chosen, or nothing when cancelled.
    std::function<std::optional<int>(QWidget* parent, const EloRequest& request)> choose_elo;
    // Blocks the user-interface thread (the shutdown wait, Copy moves).
    std::function<void(int milliseconds)> sleep;

    [[nodiscard]] static UserDialogs real();
};

// Sets a Qt file dialog up for the request: mode, filter, folder, and for
// executables_only a listing of folders and runnable files only.
void prepare_file_dialog(QFileDialog& dialog, const UserDialogs::FileRequest& request, QFileDialog::AcceptMode mode);
