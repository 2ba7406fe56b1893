/*
 * Builds the About window and opens its two links. The constructor sets up the frame and works out
 * the link addresses; setVisible has build_content create the rest on the first show, with a null
 * Panel1 meaning that this is still to be done. The addresses must be known by then, since they
 * are written into the link fields. Those fields are line edits, which have no click signal, so
 * the window filters their events and takes a mouse release as a click.
 */
#include "windows/AboutBox_u.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include "windows/built_in_resources.h"
#include "windows/documentation.h"
#include "windows/jpeg_decoder.h"
#include "windows/user_dialogs.h"
#include "windows/window_placement.h"

#ifndef MARLIVANT_VERSION
// Used when the build gives no version. A definition from the build has to be a string literal
// too, since build_content wraps it in a QLatin1String.
#define MARLIVANT_VERSION "0"
#endif

namespace {

// The emblem, decoded from the JPEG built into the program; an empty picture
// when it cannot be decoded.
QPixmap emblem_picture() {
    // The ":/" path can be opened only once the resources are registered, so this comes first.
    load_built_in_resources();
    QFile file(QStringLiteral(":/emblem.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const std::optional<DecodedPicture> decoded =
        decode_jpeg(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!decoded) return {};
    // The image only borrows decoded's pixels. The row length is given because QImage otherwise
    // takes rows to be padded to 4 bytes: a row of 5 pixels is 15 bytes here, not 16.
    const QImage image(decoded->rgb.data(), decoded->width, decoded->height, decoded->width * 3, QImage::Format_RGB888);
    // The copy owns its pixels, so nothing refers to decoded's buffer after it is freed on return.
    return QPixmap::fromImage(image.copy());
}

// Room a frameless line edit keeps free around its text, in pixels.
constexpr int LINK_TEXT_MARGINS = 8;

// A read-only field showing a link: whole when it fits, otherwise elided in
// the middle; the whole link is its tooltip.
QLineEdit* link_field(QWidget* parent, const QString& label, const QString& url, int x, int y) {
    auto* field = new QLineEdit(parent);
    // Set before the text, which is cut to the field's width: 365 - 8 = 357 pixels for label and
    // link together.
    field->setGeometry(x, y, 365, 26);
    field->setText(field->fontMetrics().elidedText(label + url, Qt::ElideMiddle, field->width() - LINK_TEXT_MARGINS));
    field->setToolTip(url);
    field->setFrame(false);
    field->setReadOnly(true);
    field->setCursor(Qt::PointingHandCursor);
    // Keeps the links out of the tab order, so the keyboard stays with the OK button.
    field->setFocusPolicy(Qt::NoFocus);
    // Setting the text leaves the cursor at its end; moving it to 0 makes sure that the beginning
    // is what shows.
    field->setCursorPosition(0);
    QPalette palette = field->palette();
    // Lets the panel show through, so that the field looks like a label.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(0, 0, 160));
    field->setPalette(palette);
    return field;
}

}  // namespace

QString TAboutBox::documentation_url(const QString& executable_dir, const QString& page) {
    // The first folder that holds the page wins, and its path is given with links and ".."
    // resolved.
    for (const QString& folder : documentation_folders(executable_dir)) {
        const QFileInfo file(folder + QLatin1Char('/') + page);
        if (file.isFile()) return QUrl::fromLocalFile(file.canonicalFilePath()).toString();
    }
    return QUrl::fromLocalFile(QDir::cleanPath(executable_dir + QStringLiteral("/doc/") + page)).toString();
}

// dialogs is kept by reference and has to outlive the window.
TAboutBox::TAboutBox(const UserDialogs& dialogs, const QString& executable_dir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), dialogs_(dialogs) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    QFont font = this->font();
    // In pixels, like the fixed positions of the contents, which inherit this font.
    font.setPixelSize(14);
    setFont(font);
    setFixedSize(469, 335);

    site_url_ = documentation_url(executable_dir, QStringLiteral("README.html"));
    protocol_url_ = documentation_url(executable_dir, QStringLiteral("engine-protocol.html"));

    centre_when_first_shown(*this);
}

void TAboutBox::setVisible(bool visible) {
    // Built before the base call, because children added to a window already visible would stay
    // hidden until shown one by one.
    if (visible && !Panel1) build_content();
    QDialog::setVisible(visible);
}

void TAboutBox::build_content() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(10, 10, 444, 257);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(10, 10, 135, 129);
    // Stretches the emblem to the label's 135 by 129 pixels, whatever its own proportions.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(emblem_picture());

    ProductName = new QLabel(QStringLiteral("\" Marlivant\""), Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->move(217, 39);
    QFont bold = font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Version = new QLabel(QStringLiteral("Version %1  2026").arg(QLatin1String(MARLIVANT_VERSION)), Panel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->move(217, 69);
    Maker = new QLabel(QStringLiteral("The Marlivant developers"), Panel1);
    Maker->setObjectName(QStringLiteral("Maker"));
    Maker->move(217, 98);

    Edit1 = link_field(Panel1, QStringLiteral("Site  "), site_url_, 30, 167);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = link_field(Panel1, QStringLiteral("Protocol  "), protocol_url_, 30, 197);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(186, 290, 92, 31);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Edit1) Edit1Click();
        if (watched == Edit2) Edit2Click();
    }
    // The click is not consumed here: the base class decides whether the field gets the event as
    // well.
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::Edit1Click() { open_link(site_url_); }

void TAboutBox::Edit2Click() { open_link(protocol_url_); }

void TAboutBox::open_link(const QString& url) {
    if (!dialogs_.open_url(url))
        dialogs_.message(this, QStringLiteral("Message"),
                         QStringLiteral("No web browser could open the page:\n%1").arg(url));
}
