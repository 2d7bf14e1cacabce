#pragma once

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace quorlin {

class GuideBand;

// Base of the guided dialogs (login, new book, books, rights): the header band (GuideBand: a bold title
// and a subtitle on a gradient, at least 73 pixels high and taller when the subtitle needs it, with a
// line below). Derived dialogs fill body().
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
    // Ends the body with the row of an OK button (the default, BtnOk) and 取消(&X) (BtnCancel, which
    // rejects), and fixes the dialog's size to what it now holds; returns the OK button.
    QPushButton *finishWithOkCancel(const QString &okText);

private:
    GuideBand *m_band; // its labels are lbl2 (title) and lbl1 (subtitle)
    QVBoxLayout *m_body;
};

} // namespace quorlin
