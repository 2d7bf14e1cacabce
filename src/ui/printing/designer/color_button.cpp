/*
 * A tool button that shows a template colour as a swatch icon. Its drop-down menu offers a fixed
 * palette, an optional none entry and a colour dialog. Template colours are integers with red in
 * the low byte, converted by ToQColor and FromQColor. Every menu choice goes through choose, which
 * refuses none when it is not allowed and emits valueChanged only on a real change; setValue
 * updates the display without a signal.
 */
#include "color_button.h"

#include "printing/report_model.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace quorlin {

QColor ToQColor(qint64 color)
{
    // Negative values, ColorNone and anything wider than 24 bits give an invalid QColor. Red is
    // the low byte, so 0x0000ff is pure red.
    if (color < 0 || color == ColorNone || color > 0xffffff)
        return {};
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

qint64 FromQColor(const QColor &color)
{
    if (!color.isValid())
        return ColorNone;
    // Alpha is dropped. Example: RGB(255, 140, 0) becomes 0x008cff.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

namespace {

QIcon swatch(qint64 color, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels. A colour with no
    // QColor is drawn as white with a red diagonal.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    const QColor c = ToQColor(color);
    if (c.isValid()) {
        painter.fillRect(r, c);
    } else {
        painter.fillRect(r, Qt::white);
        painter.setPen(QPen(Qt::red, 1.5));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(r.bottomLeft(), r.topRight());
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(r);
    return QIcon(pixmap);
}

struct NamedColor
{
    const char *name;
    int r, g, b;
};

const NamedColor kColors[] = {
    {"黑色", 0, 0, 0},       {"深灰", 64, 64, 64},    {"灰色", 128, 128, 128}, {"浅灰", 208, 208, 208},
    {"白色", 255, 255, 255}, {"红色", 255, 0, 0},     {"深红", 128, 0, 0},     {"橙色", 255, 140, 0},
    {"黄色", 255, 255, 0},   {"浅黄", 255, 255, 204}, {"绿色", 0, 128, 0},     {"浅绿", 204, 255, 204},
    {"青色", 0, 160, 160},   {"蓝色", 0, 0, 255},     {"深蓝", 0, 0, 128},     {"浅蓝", 204, 229, 255},
    {"紫色", 128, 0, 128},
};

} // namespace

ColorButton::ColorButton(bool allowNone, QWidget *parent)
    : QToolButton(parent), m_value(allowNone ? ColorNone : ColorBlack), m_allowNone(allowNone)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(28, 14));
    auto *menu = new QMenu(this);
    if (allowNone)
        menu->addAction(swatch(ColorNone, QSize(16, 16)), QStringLiteral("无"), this,
                        [this] { choose(ColorNone); });
    for (const NamedColor &c : kColors) {
        const qint64 value = FromQColor(QColor(c.r, c.g, c.b));
        menu->addAction(swatch(value, QSize(16, 16)), QString::fromUtf8(c.name), this,
                        [this, value] { choose(value); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("其他颜色…"), this, [this] {
        // The dialog opens on the current colour, or on black when the current value has no
        // QColor.
        QColorDialog dialog(ToQColor(m_value).isValid() ? ToQColor(m_value) : QColor(Qt::black), this);
        dialog.setWindowTitle(QStringLiteral("选择颜色"));
        if (dialog.exec() == QDialog::Accepted)
            choose(FromQColor(dialog.selectedColor()));
    });
    setMenu(menu);
    refresh();
}

void ColorButton::setValue(qint64 color)
{
    m_value = color;
    refresh();
}

void ColorButton::choose(qint64 color)
{
    if (color == ColorNone && !m_allowNone)
        return;
    // Compared before setValue, so choosing the colour already shown changes nothing visible and
    // emits no signal.
    const bool changed = color != m_value;
    setValue(color);
    if (changed)
        emit valueChanged(color);
}

void ColorButton::refresh()
{
    setIcon(swatch(m_value, iconSize()));
    // The tooltip shows the colour's hex name, or the none caption when there is no QColor.
    setToolTip(ToQColor(m_value).isValid() ? ToQColor(m_value).name() : QStringLiteral("无"));
}

} // namespace quorlin
