#pragma once

#include <QDialog>

class QLabel;

namespace quorlin {

class Session;

// The about box "关于": borderless and centred on the desktop, with the program's names, version and
// the vendor's web and mail addresses as links. "关闭" or Esc closes it.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(Session &session, QWidget *parent = nullptr);

    QString homePage() const { return m_homePage; }
    QString mailAddress() const { return m_mailAddress; }

    static QString versionText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_homePage;
    QString m_mailAddress;
};

} // namespace quorlin
