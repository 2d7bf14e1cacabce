#pragma once

#include "basic_bill_prod.h"
#include "bills/line_editor_modes.h"

namespace quorlin {

// The purchase line editor "进货商品信息" (RunStockProd, line_editors.h). The panel and the reference
// price ("预设价格：") are the product's; its purchase price is the price while the price field is 0.
// The combos offer the items of the product's spec and colour lists and take typed texts, and the
// stock field follows them. Extra buttons: "修改商品" (the product dialog, then 刷新显示) and "刷新显示"
// (the panel read again, both combos refilled).
//
// | mode              | loads                                  | editable         | 确定 writes        |
// | NewPicked         | the product: amount 1, first items     | all              | a new picked row   |
// | EditPicked        | the PRODTEMP row: price, amount, texts | all              | the picked row     |
// | EditWorking       | the PRODVIEW row and its variant       | price and amount | the working line   |
// | ViewLocked, View* | the PRODVIEW / stored line             | nothing          | nothing            |
//
// "确定" refuses an amount of 0 or below ("请正确填写进货价格及数量！") and stays open; a write that
// fails is reported and the dialog stays open with what was typed.
class TFStockProd : public TFBasicBillProd
{
    Q_OBJECT
public:
    TFStockProd(Session &session, Interaction &ui, StockProdMode mode, const QString &id, int depotId,
                QWidget *parent = nullptr);

    StockProdMode mode() const { return m_mode; }
    QPushButton *editProductButton() const { return m_editProduct; }
    QPushButton *refreshButton() const { return m_refresh; }

public slots:
    // "刷新显示".
    void refreshProduct();
    // "修改商品".
    void editProduct();

protected:
    bool applyChanges() override;

private:
    void load(const QString &id);
    void updateStock();
    bool isEditing() const;

    StockProdMode m_mode;
    int m_rowId = 0;
    QPushButton *m_editProduct;
    QPushButton *m_refresh;
};

} // namespace quorlin
