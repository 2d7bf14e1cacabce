#include "basic_guide.h"

#include "guide_band.h"

#include <QVBoxLayout>

namespace quorlin {

TFBasicGuide::TFBasicGuide(QWidget *parent) : QDialog(parent), m_band(new GuideBand(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(18, 12, 18, 12);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_band);
    outer->addLayout(m_body, 1);
}

void TFBasicGuide::setTitle(const QString &title)
{
    m_band->setTitle(title);
}

void TFBasicGuide::setSubtitle(const QString &subtitle)
{
    m_band->setSubtitle(subtitle);
}

QString TFBasicGuide::title() const
{
    return m_band->title();
}

QString TFBasicGuide::subtitle() const
{
    return m_band->subtitle();
}

} // namespace quorlin
