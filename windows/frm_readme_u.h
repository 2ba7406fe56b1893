#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QPlainTextEdit;
struct UserDialogs;

// The readme viewer: the engine's readme file in a read-only text window.
// The window exists from start-up; its text area, the costly part, is built
// when the window is first shown.
class Tfrm_readme : public QDialog {
    Q_OBJECT
public:
    // documentation_folders: where an installed program keeps its readme,
    // looked in after the engine's and the current folder.
    explicit Tfrm_readme(const UserDialogs& dialogs, QStringList documentation_folders = {}, QWidget* parent = nullptr);

    // The readme to show for an engine in engine_directory (see find_readme).
    [[nodiscard]] std::optional<QString> find(const QString& engine_directory) const;

    // Replaces the text with the file's contents and sets the caption to its
    // path. On a file that cannot be read, shows the error and returns false,
    // leaving text and caption as they were.
    bool load_file(const QString& path);

    // The text shown.
    [[nodiscard]] QString text() const;

    // Builds the text area before the window is first shown.
    void setVisible(bool visible) override;

private:
    // The text area, built on first use with the text held until then.
    QPlainTextEdit& memo();

    const UserDialogs& dialogs_;
    QStringList documentation_folders_;
    QPlainTextEdit* Memo1 = nullptr;
    QString text_ = QStringLiteral("Display file README");
};

// The first existing readme file: "readme", then "readme.txt" in the
// engine's directory, then the same two names in the current directory,
// then in each of the extra folders (where an installed program keeps it).
[[nodiscard]] std::optional<QString> find_readme(const QString& engine_directory,
                                                 const QStringList& extra_folders = {});
