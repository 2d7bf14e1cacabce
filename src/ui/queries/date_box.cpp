#include "date_box.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorlin {

namespace {

// The empty box is the minimum date shown as the special (blank) text.
const QDate EmptyDate(1900, 1, 1);

} // namespace

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
    calendarWidget()->installEventFilter(this);
}

QDate DateBox::value() const
{
    return date() == EmptyDate ? QDate() : date();
}

void DateBox::setValue(const QDate &date)
{
    setDate(date.isValid() && date > EmptyDate ? date : EmptyDate);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const bool wholeText = lineEdit()->selectedText() == lineEdit()->text();
    if (event->key() == Qt::Key_Delete || (event->key() == Qt::Key_Backspace && wholeText)) {
        clearValue();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // An empty box holds its blank date; the calendar opens on today's month instead.
    if (watched == calendarWidget() && event->type() == QEvent::Show && isEmpty()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace quorlin
