/*
 * Builds a header band widget: a bold, slightly enlarged title above a word-wrapping subtitle,
 * stacked vertically over a painted gradient with a grey line at the bottom. The setters and
 * getters only forward to the two labels.
 */
#include "guide_band.h"

#include "base/basic_guide.h"
#include "base/gradient.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlin {

GuideBand::GuideBand(QWidget *parent) : QWidget(parent)
{
    // At least the band of the guided dialogs; taller when the subtitle has more lines than it holds.
    setMinimumHeight(TFBasicGuide::HeaderHeight + 1);
    // A fixed vertical policy keeps the band at its size hint instead of letting it stretch with
    // the dialog.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbl2"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lbl1"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 8, 18, 6);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    // Stretch 1 hands any extra height to the subtitle, so the title stays at the top.
    layout->addWidget(m_subtitle, 1);
}

void GuideBand::setTitle(const QString &title)
{
    m_title->setText(title);
}

void GuideBand::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString GuideBand::title() const
{
    return m_title->text();
}

QString GuideBand::subtitle() const
{
    return m_subtitle->text();
}

void GuideBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The last pixel row is kept for the grey line, and the gradient fills only the rows above it.
    const int band = height() - 1;
    paintStripedGradient(p, QRect(0, 0, width(), band), QColor(240, 240, 240), QColor(199, 205, 220));
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, band, width(), band);
}

} // namespace quorlin
