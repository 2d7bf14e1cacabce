/*
 * Builds the guided dialog's frame: the header band sits edge to edge at the top, above a padded
 * body layout that derived dialogs fill. finishWithOkCancel() then closes the body with a button
 * row and freezes the size, so it must come after everything else is added. The title and subtitle
 * accessors pass straight through to the band.
 */
#include "basic_guide.h"

#include "guide_band.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFBasicGuide::TFBasicGuide(QWidget *parent) : QDialog(parent), m_band(new GuideBand(this))
{
    // The dialog is not deleted when it closes; whoever created it frees it.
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

QPushButton *TFBasicGuide::finishWithOkCancel(const QString &okText)
{
    auto *ok = new QPushButton(okText, this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    m_body->addSpacing(14);
    m_body->addLayout(buttons);
    // The size is frozen at the layout's current hint, widened to at least 420 pixels, so widgets
    // added to the body after this call get no room.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return ok;
}

} // namespace quorlin
