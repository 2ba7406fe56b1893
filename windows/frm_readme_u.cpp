#include "windows/frm_readme_u.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/application_state.h"
#include "app/window_placement.h"
#include "board/Unit1.h"
#include "engine/frm_engine_u.h"
#include "windows/text_decoding.h"

Tfrm_readme::Tfrm_readme(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      context_(context) {
    setWindowTitle(QStringLiteral("Readme"));
    resize(544, 375);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(20);
    font.setBold(true);
    Memo1->setFont(font);
    Memo1->setPlainText(QStringLiteral("Display file README"));
    layout->addWidget(Memo1);
    centre_when_first_shown(*this);
}

bool Tfrm_readme::load_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context_.dialogs.error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        context_.dialogs.error(this, QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const std::string text = text_decoding::normalize_line_breaks(text_decoding::readme_text_to_utf8(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    Memo1->setPlainText(QString::fromStdString(text));
    setWindowTitle(path);
    return true;
}

std::optional<QString> find_readme(const QString& engine_directory) {
    const QString directory = engine_directory + QLatin1Char('/');
    for (const QString& candidate : {directory + QStringLiteral("readme"), directory + QStringLiteral("readme.txt"),
                                     QStringLiteral("readme"), QStringLiteral("readme.txt")}) {
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return std::nullopt;
}

void TForm1::Getstart1Click() {
    if (!context_.readme) return;
    const QString directory = context_.console ? context_.console->edit_prog_dir->text() : QString();
    if (const std::optional<QString> path = find_readme(directory)) {
        if (!context_.readme->load_file(*path)) return;
    } else {
        context_.dialogs.message(this, QStringLiteral("Message"), QStringLiteral("file readme not found"));
    }
    context_.readme->exec();
}
