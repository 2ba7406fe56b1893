#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QPlainTextEdit;
struct UserDialogs;

// The readme viewer: the engine's readme file in a read-only text window.
class Tfrm_readme : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_readme(const UserDialogs& dialogs, QWidget* parent = nullptr);

    // Replaces the text with the file's contents and sets the caption to its
    // path. On a file that cannot be read, shows the error and returns false,
    // leaving text and caption as they were.
    bool load_file(const QString& path);

    // The text shown.
    [[nodiscard]] QString text() const;

private:
    const UserDialogs& dialogs_;
    QPlainTextEdit* Memo1 = nullptr;
};

// The first existing readme file: "readme", then "readme.txt" in the
// engine's directory, then the same two names in the current directory.
[[nodiscard]] std::optional<QString> find_readme(const QString& engine_directory);
