/*
 * Builds the borderless modal about box: the program's names and version, and clickable home-page
 * and mail links whose addresses are read from the login connection when the box is made. The size
 * is fixed from the layout's size hint once every widget is placed. showEvent centres the box on
 * the primary screen each time it is shown, and paintEvent draws a gradient band behind the name,
 * a line under it and a one-pixel frame in place of the window border.
 */
#include "about_box.h"

#include "app/vendor_addresses.h"
#include "base/gradient.h"
#include "data/session.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Height of the painted top band: the name label is 12 pixels shorter so it fits inside, and the
// dividing line is drawn at this y.
constexpr int BandHeight = 64;

// Prefix, target and shown text are all HTML-escaped before going into rich text, so an address
// containing & or < shows as written.
QLabel *linkLabel(QWidget *parent, const char *name, const QString &prefix, const QString &href,
                  const QString &shown)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral("%1<a href=\"%2\">%3</a>")
                   .arg(prefix.toHtmlEscaped(), href.toHtmlEscaped(), shown.toHtmlEscaped()));
    // The link opens in the desktop's browser or mail program rather than emitting a signal to
    // handle.
    l->setOpenExternalLinks(true);
    // Makes the link clickable and reachable by keyboard, and the text selectable.
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return l;
}

} // namespace

QString TFAbout::versionText()
{
    return QStringLiteral("Version 2.7.0");
}

TFAbout::TFAbout(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_homePage(VendorHomePage(session.login())),
      m_mailAddress(VendorMailAddress(session.login()))
{
    setObjectName(QStringLiteral("TFAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setModal(true);

    auto *name = new QLabel(QStringLiteral("Quorlin"), this);
    name->setObjectName(QStringLiteral("lblName"));
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.9);
    name->setFont(big);
    // Height of the name label.
    name->setFixedHeight(BandHeight - 12);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *chineseName = new QLabel(QStringLiteral("沃拓进销存管理系统"), this);
    chineseName->setObjectName(QStringLiteral("lblChineseName"));
    QFont medium = chineseName->font();
    medium.setPointSizeF(medium.pointSizeF() * 1.25);
    chineseName->setFont(medium);
    auto *version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setStyleSheet(QStringLiteral("color: #555555;"));

    auto *web = linkLabel(this, "lblHomePage", QStringLiteral("主页："), m_homePage, m_homePage);
    // Only the link target carries the mailto: scheme; the shown text stays the bare address.
    auto *mail = linkLabel(this, "lblMail", QStringLiteral("邮件："),
                           QStringLiteral("mailto:") + m_mailAddress, m_mailAddress);

    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 6, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(name);
    layout->addSpacing(14);
    layout->addWidget(chineseName);
    layout->addWidget(version);
    layout->addSpacing(10);
    layout->addWidget(web);
    layout->addWidget(mail);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // At least 380 pixels wide, with the height taken from the laid-out contents; done last so the
    // hint counts every widget.
    setFixedSize(qMax(380, sizeHint().width()), sizeHint().height());
}

void TFAbout::showEvent(QShowEvent *event)
{
    // Without a primary screen the window system decides the position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        // rect() has the dialog's size at 0,0, so centring it on the available area gives the
        // top-left corner for move().
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

void TFAbout::paintEvent(QPaintEvent *event)
{
    // The base class paints first so the band and frame land on top.
    QDialog::paintEvent(event);
    QPainter p(this);
    paintStripedGradient(p, QRect(0, 0, width(), BandHeight), QColor(240, 240, 240), QColor(199, 205, 220));
    p.setPen(QColor(160, 166, 180));
    p.drawLine(0, BandHeight, width(), BandHeight);
    p.setPen(QColor(119, 119, 119));
    // width()-1 and height()-1 keep the right and bottom edges inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace quorlin
