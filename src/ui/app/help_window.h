#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;
class QToolButton;

namespace quorlin {

// The help page in a window of the program's own, so help opens on a desk without a browser: back,
// forward, the start page and 关闭; links within the help stay in the window, links to web sites go to
// the desktop's browser.
class TFHelp : public QDialog
{
    Q_OBJECT

public:
    explicit TFHelp(const QString &page, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace quorlin
