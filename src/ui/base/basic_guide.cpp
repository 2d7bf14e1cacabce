#include "basic_guide.h"

#include "gradient.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlin {

TFBasicGuide::TFBasicGuide(QWidget *parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *header = new QWidget(this);
    header->setFixedHeight(HeaderHeight);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("lbl2"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("lbl1"));
    m_subtitle->setWordWrap(true);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(18, 10, 18, 8);
    headerLayout->setSpacing(4);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_subtitle, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(18, 12, 18, 12);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addWidget(line);
    outer->addLayout(m_body, 1);
}

void TFBasicGuide::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TFBasicGuide::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString TFBasicGuide::title() const
{
    return m_title->text();
}

QString TFBasicGuide::subtitle() const
{
    return m_subtitle->text();
}

void TFBasicGuide::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    paintStripedGradient(p, QRect(0, 0, width(), HeaderHeight), QColor(240, 240, 240), QColor(199, 205, 220));
}

} // namespace quorlin
