/*
 * Builds the help dialog: a QTextBrowser showing a local page, with a bar of back, forward and
 * home tool buttons above it and a close button below. The tool buttons drive the browser's own
 * history, and the browser's backwardAvailable and forwardAvailable signals turn them on and off.
 * The dialog deletes itself when it is closed.
 */
#include "help_window.h"

#include "base/base_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorlin {

TFHelp::TFHelp(const QString &page, QWidget *parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("TFHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    // Once closed, the dialog is deleted, so any pointer a caller keeps to it no longer points to
    // a live object.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links the browser counts as external are handed to the desktop. Other links load inside this
    // browser.
    m_browser->setOpenExternalLinks(true);
    // The first page loaded becomes the start of the history, which home() and the 目录 button
    // return to.
    m_browser->setSource(QUrl::fromLocalFile(page));

    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };
    QToolButton *back = button("BtnBack", QStringLiteral("后退"), QStyle::SP_ArrowBack);
    QToolButton *forward = button("BtnForward", QStringLiteral("前进"), QStyle::SP_ArrowForward);
    QToolButton *home = button("BtnHome", QStringLiteral("目录"), QStyle::SP_DirHomeIcon);
    bar->addStretch();
    // Both start disabled because the history is still empty. The browser's availability signals,
    // connected below, enable them once there is somewhere to go.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // Close rejects the button box, and that simply closes the dialog, which the WA_DeleteOnClose
    // attribute then deletes.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buttons);
    resize(FittedToScreen(parent, QSize(960, 720)));
}

} // namespace quorlin
