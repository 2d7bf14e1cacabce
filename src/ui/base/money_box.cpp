/*
 * A spin box that keeps a Money value beside the double it shows. Changes made by code set
 * m_setting, so the valueChanged handler leaves m_money alone, while edits by the user overwrite
 * it.
 */
#include "money_box.h"

namespace quorlin {

MoneyBox::MoneyBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setPrefix(QStringLiteral("￥"));
    setGroupSeparatorShown(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setRange(-1e13, 1e13);
    setDecimalsShown(2);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_setting)
            m_money = Money::fromDouble(value);
    });
}

void MoneyBox::setDecimalsShown(int decimals)
{
    // setDecimals may round the shown value and emit valueChanged, so the exact amount is saved
    // first and set again afterwards.
    const Money kept = m_money;
    m_setting = true;
    setDecimals(decimals);
    m_setting = false;
    setMoney(kept);
}

void MoneyBox::setMoney(Money amount)
{
    m_money = amount;
    m_setting = true;
    setValue(amount.toDouble());
    m_setting = false;
}

} // namespace quorlin
