#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;

namespace quorlin {

// The small calculator of our own ("计算器"), for desktops without a calculator program: the four basic
// operations, evaluated as they are entered (2 + 3 × 4 = 20), with decimal point, clear, backspace
// and the keyboard (digits, . + - * / x, Enter or =, Backspace, Delete or C).
class TFCalculator : public QDialog
{
    Q_OBJECT
public:
    explicit TFCalculator(QWidget *parent = nullptr);

    // The number shown, as text ("0", "3.5", "-12"), or the error text after a division by zero.
    QString display() const { return m_display; }
    // The pending operation as shown above the number ("12 +"), empty when none.
    QString pendingText() const;
    static QString divideByZeroText();

public slots:
    // One key as labelled on the buttons: "0" to "9", ".", "+", "−", "×", "÷", "=", "C", "←".
    void press(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void digit(QChar d);
    void point();
    void operation(QChar op);
    void equals();
    void clear();
    void backspace();
    bool compute();
    static QString format(double value);
    void refresh();

    QString m_display = QStringLiteral("0");
    double m_accumulator = 0;
    QChar m_pending;
    bool m_startNew = true;
    bool m_error = false;
    QLabel *m_expression;
    QLabel *m_number;
    QHash<QString, QPushButton *> m_buttons;
};

} // namespace quorlin
