#pragma once

#include <QColor>
#include <QToolButton>

namespace quorlin {

// Template colours ($00BBGGRR integers) and QColor. ColorNone and system colours give an invalid
// QColor; an invalid QColor gives ColorNone.
QColor ToQColor(qint64 color);
qint64 FromQColor(const QColor &color);

// A small button showing a colour, with a menu of common colours, "无" (when allowed) and "其他颜色…".
class ColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ColorButton(bool allowNone, QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    // Shows a colour without signalling.
    void setValue(qint64 color);
    // Picks a colour as the user would.
    void choose(qint64 color);

signals:
    void valueChanged(qint64 color);

private:
    void refresh();

    qint64 m_value;
    bool m_allowNone;
};

} // namespace quorlin
