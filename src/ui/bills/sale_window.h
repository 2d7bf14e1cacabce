#pragma once

#include "basic_bill.h"

namespace quorlin {

// The sale window "销售单据": sale bills and customer returns, with a client.
class TFSale : public TFBasicBill
{
    Q_OBJECT
public:
    TFSale(Session &session, Interaction &ui, QWidget *parent = nullptr);
};

} // namespace quorlin
