/*
 * Runs a four-function calculator in a dialog, driven by its buttons or the keyboard. Every key,
 * clicked or typed, goes through press(), which makes one editing or arithmetic step and then
 * refreshes the two labels. The state is the text being entered (m_display), the running result
 * (m_accumulator), the waiting operator (m_pending, null when none), a flag saying the next digit
 * starts a new number, and an error flag set by division by zero. Operators are applied strictly
 * left to right, with no precedence.
 */
#include "calculator_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace quorlin {

namespace {

// The operator signs are the typographic ones shown on the buttons, not ASCII; press() compares
// against these, so keyPressEvent maps -, * and / onto them.
const QChar Plus(u'+');
const QChar Minus(u'−');
const QChar Times(u'×');
const QChar Divide(u'÷');
// Caps the digits typed into one number; the point does not count, and computed results are not
// capped.
constexpr int MaxDigits = 15;

} // namespace

QString TFCalculator::divideByZeroText()
{
    return QStringLiteral("不能除以零");
}

TFCalculator::TFCalculator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFCalculator"));
    setWindowTitle(QStringLiteral("计算器"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("pnlDisplay"));
    screen->setStyleSheet(QStringLiteral(
        "#pnlDisplay { background: #f4f7fb; border: 1px solid #c9d2de; border-radius: 6px; }"));
    m_expression = new QLabel(screen);
    m_expression->setObjectName(QStringLiteral("lblExpression"));
    m_expression->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_expression->setStyleSheet(QStringLiteral("color: #6b7280;"));
    m_expression->setMinimumHeight(18);
    m_number = new QLabel(screen);
    m_number->setObjectName(QStringLiteral("lblDisplay"));
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = m_number->font();
    big.setPointSizeF(big.pointSizeF() * 1.9);
    big.setBold(true);
    m_number->setFont(big);
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(10, 6, 10, 6);
    screenLayout->setSpacing(0);
    screenLayout->addWidget(m_expression);
    screenLayout->addWidget(m_number);

    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    struct Key
    {
        const char16_t *text;
        int row, column, rowSpan, columnSpan;
    };
    // Each label is also the string press() receives and the key into m_buttons, so keyPressEvent
    // must produce exactly these characters. = spans two rows and 0 spans two columns.
    const Key keys[] = {
        {u"C", 0, 0, 1, 1}, {u"←", 0, 1, 1, 1}, {u"÷", 0, 2, 1, 1}, {u"×", 0, 3, 1, 1}, {u"7", 1, 0, 1, 1},
        {u"8", 1, 1, 1, 1}, {u"9", 1, 2, 1, 1}, {u"−", 1, 3, 1, 1}, {u"4", 2, 0, 1, 1}, {u"5", 2, 1, 1, 1},
        {u"6", 2, 2, 1, 1}, {u"+", 2, 3, 1, 1}, {u"1", 3, 0, 1, 1}, {u"2", 3, 1, 1, 1}, {u"3", 3, 2, 1, 1},
        {u"=", 3, 3, 2, 1}, {u"0", 4, 0, 1, 2}, {u".", 4, 2, 1, 1},
    };
    QFont keyFont = font();
    keyFont.setPointSizeF(keyFont.pointSizeF() * 1.2);
    for (const Key &k : keys) {
        const QString text = QString::fromUtf16(k.text);
        auto *b = new QPushButton(text, this);
        // Buttons never take focus, so every keystroke reaches keyPressEvent and Enter never
        // clicks a focused button.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFont(keyFont);
        b->setMinimumSize(54, 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const bool isDigit = text.at(0).isDigit() || text == QLatin1String(".");
        if (text == QLatin1String("="))
            b->setStyleSheet(QStringLiteral(
                "QPushButton { background: #2f6fb0; color: white; border: none; border-radius: 5px; }"
                "QPushButton:pressed { background: #255a90; }"));
        else if (!isDigit)
            b->setStyleSheet(QStringLiteral("QPushButton { color: #2f6fb0; }"));
        connect(b, &QPushButton::clicked, this, [this, text] { press(text); });
        grid->addWidget(b, k.row, k.column, k.rowSpan, k.columnSpan);
        m_buttons.insert(text, b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(screen);
    layout->addLayout(grid, 1);
    setFocusPolicy(Qt::StrongFocus);
    resize(280, 340);
    // The labels are otherwise updated only by press(), so they are filled once here.
    refresh();
}

QString TFCalculator::pendingText() const
{
    // While an operator waits this shows, for example, "12 ×" above the number; otherwise it is
    // empty.
    if (m_pending.isNull())
        return {};
    return format(m_accumulator) + u' ' + m_pending;
}

void TFCalculator::press(const QString &key)
{
    // Every key is a single character; longer strings are ignored.
    if (key.size() != 1)
        return;
    const QChar c = key.at(0);
    if (c.isDigit())
        digit(c);
    else if (c == u'.')
        point();
    else if (c == Plus || c == Minus || c == Times || c == Divide)
        operation(c);
    else if (c == u'=')
        equals();
    else if (c == u'C')
        clear();
    else if (c == u'←')
        backspace();
    refresh();
}

void TFCalculator::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    QString key;
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Equal:
        key = QStringLiteral("=");
        break;
    case Qt::Key_Backspace:
        key = QStringLiteral("←");
        break;
    case Qt::Key_Delete:
    // Letter key codes cover both cases, so c clears and x multiplies.
    case Qt::Key_C:
        key = QStringLiteral("C");
        break;
    case Qt::Key_Plus:
        key = QString(Plus);
        break;
    case Qt::Key_Minus:
        key = QString(Minus);
        break;
    case Qt::Key_Asterisk:
    case Qt::Key_X:
        key = QString(Times);
        break;
    case Qt::Key_Slash:
        key = QString(Divide);
        break;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        key = QStringLiteral(".");
        break;
    default:
        // Any other key counts only if its text is a single digit.
        if (text.size() == 1 && text.at(0).isDigit())
            key = text;
        break;
    }
    if (key.isEmpty()) {
        // Unmapped keys go on to QDialog, so Escape still closes the dialog.
        QDialog::keyPressEvent(event);
        return;
    }
    press(key);
    // The key's button shows that it was hit.
    if (QPushButton *b = m_buttons.value(key)) {
        b->setDown(true);
        // The timer is tied to the button, so it does not fire once the button is gone.
        QTimer::singleShot(90, b, [b] { b->setDown(false); });
    }
}

void TFCalculator::digit(QChar d)
{
    // A digit typed over the divide-by-zero message starts from a cleared state.
    if (m_error)
        clear();
    // The first digit after an operator or = replaces the shown result instead of being appended
    // to it.
    if (m_startNew) {
        m_display = d;
        m_startNew = false;
        return;
    }
    // A lone 0 is replaced, so 0 then 7 shows 7, not 07; "0." is not replaced, so 0.5 can be
    // typed.
    if (m_display == QLatin1String("0")) {
        m_display = d;
        return;
    }
    int digits = 0;
    for (const QChar c : std::as_const(m_display))
        digits += c.isDigit() ? 1 : 0;
    if (digits < MaxDigits)
        m_display += d;
}

void TFCalculator::point()
{
    if (m_error)
        clear();
    // A point that starts a new number shows "0.", so the entry stays a readable number.
    if (m_startNew) {
        m_display = QStringLiteral("0.");
        m_startNew = false;
    } else if (!m_display.contains(u'.')) {
        m_display += u'.';
    }
}

void TFCalculator::operation(QChar op)
{
    // Operators are ignored while the error message shows.
    if (m_error)
        return;
    // An operator that follows a new operand first applies the waiting one: 2 + 3 × shows 5, and =
    // then gives 20. With no operator waiting, the shown number becomes the accumulator.
    if (!m_pending.isNull() && !m_startNew) {
        if (!compute())
            return;
    } else if (m_pending.isNull()) {
        m_accumulator = m_display.toDouble();
    }
    // When an operator directly follows another, neither branch above runs and this just replaces
    // the waiting operator.
    m_pending = op;
    m_startNew = true;
}

void TFCalculator::equals()
{
    // With no waiting operator, = does nothing, so pressing it twice does not repeat the last
    // step.
    if (m_error || m_pending.isNull())
        return;
    if (compute()) {
        // On success the result stays shown, and a following operator picks it up as the new
        // accumulator.
        m_pending = QChar();
        m_startNew = true;
    }
}

bool TFCalculator::compute()
{
    const double operand = m_display.toDouble();
    double result = m_accumulator;
    if (m_pending == Plus)
        result += operand;
    else if (m_pending == Minus)
        result -= operand;
    else if (m_pending == Times)
        result *= operand;
    else if (m_pending == Divide) {
        // Division by zero sets the error state: the message replaces the number and the waiting
        // operator is dropped. Only a digit, a point, C or ← leaves this state.
        if (operand == 0) {
            m_error = true;
            m_pending = QChar();
            m_display = divideByZeroText();
            return false;
        }
        result /= operand;
    }
    m_accumulator = result;
    m_display = format(result);
    return true;
}

void TFCalculator::clear()
{
    m_display = QStringLiteral("0");
    m_accumulator = 0;
    m_pending = QChar();
    m_startNew = true;
    m_error = false;
}

void TFCalculator::backspace()
{
    if (m_error) {
        clear();
        return;
    }
    // ← edits only a number being typed; on a result or just after an operator it does nothing.
    if (m_startNew)
        return;
    m_display.chop(1);
    // Removing the last character leaves 0 rather than an empty display.
    if (m_display.isEmpty() || m_display == QLatin1String("-"))
        m_display = QStringLiteral("0");
}

QString TFCalculator::format(double value)
{
    // Values within 1e-12 of zero print as 0, which hides leftovers such as 0.3 − 0.1 − 0.2 (about
    // −2.8e-17). Very large or very small values print in exponent form under 'g'.
    if (value == 0 || std::abs(value) < 1e-12)
        return QStringLiteral("0");
    // 15 significant digits hide the binary noise of decimal sums (0.1 + 0.2 shows 0.3).
    return QString::number(value, 'g', 15);
}

void TFCalculator::refresh()
{
    m_number->setText(m_display);
    m_expression->setText(pendingText());
}

} // namespace quorlin
