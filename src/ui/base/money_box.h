#pragma once

#include "data/money.h"

#include <QDoubleSpinBox>

namespace quorlin {

// An amount field: a bill header's "应付金额：" and "实付金额：", the new price of a stock adjustment. It
// shows the amount with the book's money decimals but keeps the amount it was given to four decimals, so a
// sum of line totals is saved as it is; what the user types replaces it.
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
