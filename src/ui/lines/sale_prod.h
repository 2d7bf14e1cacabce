#pragma once

#include "basic_bill_prod.h"
#include "bills/line_editor_modes.h"

#include <optional>

namespace quorlin {

// The outgoing line editor "销售商品信息" (RunSaleProd, line_editors.h): a line keeps the variant it was
// picked with, so its combos never change. The panel labels are the display names the view
// configuration gives the PRODUCT fields, and the editors of hidden fields are hidden. The reference is
// the product's sale price ("预设价格：") or the stock row's cost ("成本价格："); it is hidden when the
// operator may not see costs. Extra button: "查看详细" (the product dialog, read-only).
//
// | mode             | loads                                   | editable      | 确定 writes          |
// | NewPicked        | the variant: amount 1, price = MPrice    | price, amount | a new picked row     |
// |                  | raised to the cost                      |               |                      |
// | EditPicked       | the PRODTEMP row                        | price, amount | the picked row       |
// | EditWorking      | the PRODVIEW row                        | price, amount | the working line     |
// | StockInfo        | the variant, its cost; no price, amount | nothing       | nothing              |
// | EditTransferLine | the SWITCHPROD row: amount; no price    | amount        | the transfer line    |
// | NewTransferPick  | the variant: amount 1; no price         | amount        | a picked row at cost |
// | NewCountLine     | the variant: "盘点数量" = stock on hand | amount        | a count line         |
// | EditCountLine    | the DEPOTCHECK row: "盘点数量"          | amount        | the counted amount   |
// | ViewLocked, View*| the PRODVIEW / stored line              | nothing       | nothing              |
//
// "确定" asks before a negative amount is written ("否" returns to the amount) and accepts 0; a write
// that fails is reported and the dialog stays open.
class TFSaleProd : public TFBasicBillProd
{
    Q_OBJECT
public:
    TFSaleProd(Session &session, Interaction &ui, SaleProdMode mode, const QString &id, int depotId,
               std::optional<Money> stockCost, QWidget *parent = nullptr);

    SaleProdMode mode() const { return m_mode; }
    QPushButton *viewProductButton() const { return m_viewProduct; }

    static QString negativeAmountQuestion();

public slots:
    // "查看详细".
    void viewProduct();

protected:
    bool applyChanges() override;

private:
    void applyViewLabels();
    void load(const QString &id);
    void applyMode();
    bool writes() const;

    SaleProdMode m_mode;
    std::optional<Money> m_stockCost;
    int m_rowId = 0;
    QString m_variantId;
    QPushButton *m_viewProduct;
};

} // namespace quorlin
