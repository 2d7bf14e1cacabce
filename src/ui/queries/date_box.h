#pragma once

#include <QDate>
#include <QDateEdit>

namespace quorlin {

// A date box that may also be empty: Delete (or Backspace over the whole text) clears it, and an
// empty box shows no text. The calendar pops up from its arrow, on the current month when the box is
// empty.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The date, invalid while the box is empty.
    QDate value() const;
    // An invalid date empties the box.
    void setValue(const QDate &date);
    bool isEmpty() const { return !value().isValid(); }
    void clearValue() { setValue({}); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quorlin
