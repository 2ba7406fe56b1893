#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "gui_fixture.h"
#include "windows/AboutBox_u.h"
#include "windows/documentation.h"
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

TEST_F(ReadmeAndAbout, AnInstalledProgramFindsTheReadmeInItsDocumentationFolder) {
    // P/bin holds marlivant and tornval; the readme is in P/share/doc/marlivant.
    const QString prefix = directory.filePath(QStringLiteral("prefix"));
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    QDir().mkpath(prefix + QStringLiteral("/share/doc/marlivant"));
    const QString installed = prefix + QStringLiteral("/share/doc/marlivant/readme.txt");
    std::ofstream(installed.toStdString()) << "installed\n";
    const QStringList folders = documentation_folders(prefix + QStringLiteral("/bin"));
    EXPECT_EQ(find_readme(prefix + QStringLiteral("/bin"), folders), installed);
    // The engine's own readme still comes first.
    std::ofstream((prefix + QStringLiteral("/bin/readme")).toStdString()) << "engine's own\n";
    EXPECT_EQ(find_readme(prefix + QStringLiteral("/bin"), folders), prefix + QStringLiteral("/bin/readme"));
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
    about->show();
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

TEST_F(ReadmeAndAbout, LinksShowWholeOrElidedInTheMiddleWithTheWholeLinkAsTooltip) {
    about->show();
    for (const char* name : {"Edit1", "Edit2"}) {
        const QLineEdit* field = child<QLineEdit>(about, name);
        const QString link = field->toolTip();
        EXPECT_TRUE(link.startsWith(QStringLiteral("file://"))) << name;
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->width()) << name;
        if (field->text().contains(QChar(0x2026))) {
            // Both ends stay: the start of the link and the page's name.
            EXPECT_TRUE(link.endsWith(field->text().section(QChar(0x2026), 1))) << name;
        } else {
            EXPECT_TRUE(field->text().endsWith(link)) << name;
        }
    }
    // A link too long for the field, from an installed program deep in the tree.
    const QString deep = directory.path() + QStringLiteral("/a-rather-long-folder-name/with/several/levels/bin");
    TAboutBox installed(user_dialogs, deep);
    installed.show();
    const QLineEdit* site = child<QLineEdit>(&installed, "Edit1");
    EXPECT_TRUE(site->text().contains(QChar(0x2026)));
    EXPECT_TRUE(site->text().startsWith(QStringLiteral("Site  file://")));
    EXPECT_TRUE(site->text().endsWith(QStringLiteral("README.html")));
    EXPECT_EQ(site->toolTip(), TAboutBox::documentation_url(deep, QStringLiteral("README.html")));
}

TEST_F(ReadmeAndAbout, ALinkWithNoBrowserToOpenItSaysSo) {
    dialogs.browser_present = false;
    about->show();
    QTest::mouseClick(child<QLineEdit>(about, "Edit2"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No web browser could open the page:\n") + dialogs.opened_urls.back());
}

TEST_F(ReadmeAndAbout, TheReadmeWindowOpensNoLargerThanTheScreenAndCentredOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    readme->resize(screen.width() * 3, screen.height() * 3);
    QTimer::singleShot(0, readme, [this] { readme->reject(); });
    board->Getstart1Click();
    EXPECT_TRUE(screen.contains(QRect(readme->pos(), readme->size())))
        << readme->x() << "," << readme->y() << " " << readme->width() << "x" << readme->height();
    EXPECT_GE(readme->width(), screen.width() / 2);
}

TEST_F(ReadmeAndAbout, OkAndEnterCloseTheAboutWindow) {
    QTimer::singleShot(0, about, [this] { child<QPushButton>(about, "OKButton")->click(); });
    EXPECT_EQ(about->exec(), QDialog::Accepted);
    QTimer::singleShot(0, about, [this] { QTest::keyClick(about, Qt::Key_Return); });
    EXPECT_EQ(about->exec(), QDialog::Accepted);
}

}  // namespace
