#pragma once

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace quorlin {

// Base of the guided dialogs (login, new book, books, rights): a 73-pixel header band painted as a
// gradient, holding a bold title and a subtitle, with a line below. Derived dialogs fill body().
class TFBasicGuide : public QDialog
{
    Q_OBJECT
public:
    explicit TFBasicGuide(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

    static constexpr int HeaderHeight = 73;

protected:
    QVBoxLayout *body() const { return m_body; }
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;    // lbl2
    QLabel *m_subtitle; // lbl1
    QVBoxLayout *m_body;
};

} // namespace quorlin
