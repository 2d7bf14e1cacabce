/*
 * Builds the title label and the number box of a bill window, each under a fixed object name that
 * other code can find it by.
 */
#include "bill_heading.h"

#include <QLabel>
#include <QLineEdit>

namespace quorlin {

QLabel *MakeBillTitle(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("lblTitle"));
    QFont big = label->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    label->setFont(big);
    return label;
}

QLineEdit *MakeBillNumberBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("EdtID"));
    box->setReadOnly(true);
    // With click focus only, the read-only box stays out of the Tab order but can still be clicked
    // to select its text.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

} // namespace quorlin
