#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct UserDialogs;

// The About window: the emblem, the product's name and version, and two
// links to the documentation that ships with the program. The window exists
// from start-up; its contents (the emblem decoded from its JPEG among them)
// are built when it is first shown, since most runs never show it.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const UserDialogs& dialogs, const QString& executable_dir, QWidget* parent = nullptr);

    void Edit1Click();
    void Edit2Click();

    // The address of a shipped documentation page (a file: URL), looked up
    // beside the executable and in the installed documentation folder.
    [[nodiscard]] static QString documentation_url(const QString& executable_dir, const QString& page);

    // Builds the contents before the window is first shown.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_content();
    // Opens the link in the desktop's browser, or says that none could.
    void open_link(const QString& url);

    const UserDialogs& dialogs_;
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Maker = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* OKButton = nullptr;
    QString site_url_;
    QString protocol_url_;
};
