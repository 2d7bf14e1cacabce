#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace quorlin {

// The two pieces every bill-like window opens with: its big bold title ("采购单据", "库存调拨单据";
// object name lblTitle) and the read-only box of its number (EdtID), which the Tab key passes by.
QLabel *MakeBillTitle(const QString &title, QWidget *parent);
QLineEdit *MakeBillNumberBox(QWidget *parent);

} // namespace quorlin
