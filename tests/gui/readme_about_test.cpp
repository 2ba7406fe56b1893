#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "gui_fixture.h"
#include "windows/AboutBox_u.h"
#include "windows/frm_readme_u.h"

namespace {

class ReadmeAndAbout : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        create_windows(default_parameters());
    }
    // Shows the readme window as Help > Info does, closing it again at once.
    void info() {
        QTimer::singleShot(0, readme, [this] { readme->reject(); });
        board->Getstart1Click();
    }
};

TEST_F(ReadmeAndAbout, InfoPrefersTheEnginesReadmeWithoutExtension) {
    std::ofstream(directory.filePath(QStringLiteral("readme.txt")).toStdString()) << "with extension\n";
    std::ofstream(directory.filePath(QStringLiteral("readme")).toStdString()) << "first line\nsecond line\r\nthird";
    info();
    EXPECT_EQ(readme->windowTitle(), directory.path() + QStringLiteral("/readme"));
    EXPECT_EQ(readme->text(), QStringLiteral("first line\nsecond line\nthird"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReadmeAndAbout, InfoShowsChangesTheSecondTime) {
    const std::string path = directory.filePath(QStringLiteral("readme")).toStdString();
    std::ofstream(path) << "old";
    info();
    std::ofstream(path) << "new";
    info();
    EXPECT_EQ(readme->text(), QStringLiteral("new"));
}

TEST_F(ReadmeAndAbout, NoReadmeIsReportedAndTheWindowKeepsItsText) {
    const QString elsewhere = directory.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere);
    info();
    QDir::setCurrent(previous);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Message"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("file readme not found"));
    EXPECT_EQ(readme->windowTitle(), QStringLiteral("Readme"));
    EXPECT_EQ(readme->text(), QStringLiteral("Display file README"));
}

TEST_F(ReadmeAndAbout, ReadmeInTheCurrentDirectoryIsCaptionedByItsName) {
    const QString elsewhere = directory.filePath(QStringLiteral("cwd"));
    QDir().mkpath(elsewhere);
    std::ofstream((elsewhere + QStringLiteral("/readme.txt")).toStdString()) << "\xcf\xf0\xe8\xe2\xe5\xf2";  // cp1251
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere);
    info();
    QDir::setCurrent(previous);
    EXPECT_EQ(readme->windowTitle(), QStringLiteral("readme.txt"));
    EXPECT_EQ(readme->text(), QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
}

TEST_F(ReadmeAndAbout, UnreadableReadmeShowsTheErrorAndNotTheWindow) {
    // A readme that exists as a file but whose reading fails (even for root).
    const QString path = directory.filePath(QStringLiteral("readme"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    board->Getstart1Click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].contains(path));
    EXPECT_FALSE(readme->isVisible());
}

TEST_F(ReadmeAndAbout, AboutShowsTheEmblemAndOpensTheShippedPages) {
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    ASSERT_FALSE(child<QLabel>(about, "ProgramIcon")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(about, "ProgramIcon")->pixmap().size(), QSize(89, 118));
    EXPECT_EQ(child<QLabel>(about, "ProductName")->text(), QStringLiteral("\" Marlivant\""));
    EXPECT_TRUE(child<QLabel>(about, "Version")->text().startsWith(QStringLiteral("Version ")));
    QTest::mouseClick(child<QLineEdit>(about, "Edit1"), Qt::LeftButton);
    QTest::mouseClick(child<QLineEdit>(about, "Edit2"), Qt::LeftButton);
    ASSERT_EQ(dialogs.opened_urls.size(), 2u);
    EXPECT_TRUE(dialogs.opened_urls[0].endsWith(QStringLiteral("README.html")));
    EXPECT_TRUE(dialogs.opened_urls[1].endsWith(QStringLiteral("engine-protocol.html")));
}

TEST_F(ReadmeAndAbout, OkAndEnterCloseTheAboutWindow) {
    QTimer::singleShot(0, about, [this] { child<QPushButton>(about, "OKButton")->click(); });
    EXPECT_EQ(about->exec(), QDialog::Accepted);
    QTimer::singleShot(0, about, [this] { QTest::keyClick(about, Qt::Key_Return); });
    EXPECT_EQ(about->exec(), QDialog::Accepted);
}

}  // namespace
