#pragma once

#include "basic_bill_seach.h"

namespace quorlin {

// The four bill lists; what tells them apart is their BillListWindowKind (bill_list_windows.cpp).

// "采购查询" (tag 180): purchase bills.
class TFStockList : public TFBasicBillSeach
{
    Q_OBJECT
public:
    TFStockList(Session &session, Interaction &ui, QWidget *parent = nullptr);
    static const BillListWindowKind &windowKind();
};

// "销售查询" (tag 170): sale bills.
class TFSaleList : public TFBasicBillSeach
{
    Q_OBJECT
public:
    TFSaleList(Session &session, Interaction &ui, QWidget *parent = nullptr);
    static const BillListWindowKind &windowKind();
};

// "客户退货查询" (tag 173): customer returns.
class TFSaleBackList : public TFBasicBillSeach
{
    Q_OBJECT
public:
    TFSaleBackList(Session &session, Interaction &ui, QWidget *parent = nullptr);
    static const BillListWindowKind &windowKind();
};

// "采购退货单查询" (tag 183): purchase returns.
class TFStockBackList : public TFBasicBillSeach
{
    Q_OBJECT
public:
    TFStockBackList(Session &session, Interaction &ui, QWidget *parent = nullptr);
    static const BillListWindowKind &windowKind();
};

} // namespace quorlin
