#pragma once

#include "data/money.h"

#include <QDoubleSpinBox>

namespace quorlin {

// An amount field of a bill header ("应付金额：", "实付金额："). It shows the amount with the book's
// money decimals but keeps the amount it was given to four decimals, so a sum of line totals is saved
// as it is; what the user types replaces it.
class MoneyBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit MoneyBox(QWidget *parent = nullptr);

    void setDecimalsShown(int decimals);
    Money money() const { return m_money; }
    void setMoney(Money amount);

private:
    Money m_money;
    bool m_setting = false;
};

} // namespace quorlin
