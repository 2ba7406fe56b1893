/*
 * Finds a readme, reads it and shows it in a window. load_file decodes the bytes, evens out the
 * line breaks and keeps the result in text_, which works before the text area exists; memo builds
 * that area on the first show and fills it from text_. From then on load_file updates both. find
 * only gives a path, which the caller has to pass to load_file.
 */
#include "windows/frm_readme_u.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "windows/text_decoding.h"
#include "windows/user_dialogs.h"
#include "windows/window_placement.h"

// With CustomizeWindowHint the title bar has just the parts named here, so there is no minimise
// button. dialogs is kept by reference and has to outlive the window.
Tfrm_readme::Tfrm_readme(const UserDialogs& dialogs, QStringList documentation_folders, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      dialogs_(dialogs),
      documentation_folders_(std::move(documentation_folders)) {
    setObjectName(QStringLiteral("frm_readme"));
    setWindowTitle(QStringLiteral("Readme"));
    resize(544, 375);
    // Stays empty until memo adds the text area, which then fills the window to its edges.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    centre_when_first_shown(*this);
}

QPlainTextEdit& Tfrm_readme::memo() {
    if (Memo1) return *Memo1;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(20);
    font.setBold(true);
    Memo1->setFont(font);
    Memo1->setPlainText(text_);
    layout()->addWidget(Memo1);
    return *Memo1;
}

void Tfrm_readme::setVisible(bool visible) {
    // Called for its effect alone: the area is in place before the window appears.
    if (visible) (void)memo();
    QDialog::setVisible(visible);
}

bool Tfrm_readme::load_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so only the error state tells a
    // short read from a whole file. Checking it before text_ changes keeps the old text and
    // caption on a failure.
    if (file.error() != QFileDevice::NoError) {
        dialogs_.error(this, QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const std::string text = text_decoding::normalize_line_breaks(text_decoding::readme_text_to_utf8(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    text_ = QString::fromStdString(text);
    // Without an area yet, text_ is enough: memo takes it from there.
    if (Memo1) Memo1->setPlainText(text_);
    setWindowTitle(path);
    return true;
}

QString Tfrm_readme::text() const { return Memo1 ? Memo1->toPlainText() : text_; }

std::optional<QString> Tfrm_readme::find(const QString& engine_directory) const {
    return find_readme(engine_directory, documentation_folders_);
}

std::optional<QString> find_readme(const QString& engine_directory, const QStringList& extra_folders) {
    // The empty prefix leaves the names relative, so they are looked up in the current directory.
    QStringList prefixes{engine_directory + QLatin1Char('/'), QString()};
    for (const QString& folder : extra_folders) prefixes.push_back(folder + QLatin1Char('/'));
    // Both names are tried in one folder before the next, so "readme.txt" beside the engine wins
    // over "readme" in the current directory. A folder called "readme" is passed over.
    for (const QString& prefix : prefixes)
        for (const char* name : {"readme", "readme.txt"})
            if (QFileInfo(prefix + QLatin1String(name)).isFile()) return prefix + QLatin1String(name);
    return std::nullopt;
}
