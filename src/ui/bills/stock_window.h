#pragma once

#include "basic_bill.h"

namespace quorlin {

// The purchase window "进货单据": purchase bills and purchase returns, with a supplier.
class TFStock : public TFBasicBill
{
    Q_OBJECT
public:
    TFStock(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

} // namespace quorlin
