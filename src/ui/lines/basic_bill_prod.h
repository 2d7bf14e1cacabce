#pragma once

#include "base/base_window.h"
#include "base/calculator_dialog.h"
#include "basic/products.h"
#include "data/money.h"

#include <QHash>
#include <QPointer>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlin {

class Interaction;

// The dialog both line editors share (TFStockProd, TFSaleProd): a read-only panel of the line's product
// (number, name, manufacturer, brand, unit, its spec and colour lists, remark, picture), the line's
// "当前规格：" and "当前颜色：", "价    格：" and "数    量：", the red reference price ("预设价格：" or
// "成本价格：") and stock on hand of the variant in the dialog's depot ("当前库存：", or "全部库存：" in
// maroon for all depots), a calculator button, and "确定" and "退出".
//
// Keyboard: Enter in the price goes on to the amount, Enter in the amount is "确定"; Esc is "退出"; the
// focus starts in the first field the user can type into (price, else amount).
class TFBasicBillProd : public TFbaseDialog
{
    Q_OBJECT
public:
    TFBasicBillProd(Session &session, Interaction &ui, int depotId, QWidget *parent = nullptr);
    ~TFBasicBillProd() override;

    Interaction &ui() const { return m_ui; }
    int depotId() const { return m_depotId; }
    // True once "确定" changed something.
    bool changed() const { return m_changed; }
    // The product the dialog shows, if it was found.
    const std::optional<ProductRecord> &product() const { return m_product; }

    // The panel fields, by PRODUCT column: NewID, Name, Factory, Trademark, Unit, Spec, Color, Remark.
    static QStringList panelFields();
    QLineEdit *panelEditor(const QString &field) const { return m_panelEditors.value(field); }
    QLabel *panelLabel(const QString &field) const { return m_panelLabels.value(field); }
    QLabel *picture() const { return m_picture; }

    QComboBox *specBox() const { return m_spec; }
    QComboBox *colorBox() const { return m_color; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *amountLabel() const { return m_amountLabel; }
    QLineEdit *referenceEdit() const { return m_reference; }
    QLabel *referenceLabel() const { return m_referenceLabel; }
    QLineEdit *stockEdit() const { return m_stock; }
    QLabel *stockLabel() const { return m_stockLabel; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    QPushButton *calculatorButton() const { return m_calculatorButton; }
    TFCalculator *calculator() const { return m_calculator; }

    // The fields as typed: an empty or unreadable field counts as 0.
    long double typedPrice() const;
    double typedAmount() const;

public slots:
    // "确定".
    void confirm();
    // The calculator button.
    void openCalculator();

protected:
    // What "确定" does in the dialog's mode: true when the dialog is done (setChanged() says whether
    // something was written); false keeps it open. Failures are the caller's to report.
    virtual bool applyChanges() = 0;
    void setChanged() { m_changed = true; }

    // Fills the panel from the product (emptied when there is none).
    void showProduct(const std::optional<ProductRecord> &product);
    // Fills both combos with the items of the product's lists, keeping the texts they hold.
    void fillCombos();
    void setPrice(Money price);
    void setAmount(double amount);
    void setReference(const QString &label, std::optional<Money> value);
    void showStock(double stock);
    // Which of price, amount and the combos the user may change; hidden fields take their labels along.
    void setEditable(bool price, bool amount, bool combos);
    void setPriceShown(bool shown);
    void setAmountShown(bool shown);
    // "盘点数量": the amount is a counted quantity.
    void setCountedAmountLabel();
    // Puts the focus into a field with its text selected.
    void focusField(QLineEdit *field);
    // A button in the row left of "确定".
    void addButton(QPushButton *button);
    // The product dialog on the shown product; true when it saved it.
    bool runProductDialog(ProductDialogMode mode);
    // The loaded line or product is missing: "确定" can do nothing then.
    void setNothingLoaded();

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel(QGridLayout *grid);
    void buildLineFields(QGridLayout *grid);

    Interaction &m_ui;
    int m_depotId;
    bool m_changed = false;
    bool m_focused = false;
    std::optional<ProductRecord> m_product;

    QHash<QString, QLineEdit *> m_panelEditors;
    QHash<QString, QLabel *> m_panelLabels;
    QLabel *m_picture;
    QComboBox *m_spec;
    QComboBox *m_color;
    QLineEdit *m_price;
    QLineEdit *m_amount;
    QLabel *m_priceLabel;
    QLabel *m_amountLabel;
    QLineEdit *m_reference;
    QLabel *m_referenceLabel;
    QLineEdit *m_stock;
    QLabel *m_stockLabel;
    QHBoxLayout *m_buttons;
    QPushButton *m_calculatorButton;
    QPushButton *m_ok;
    QPushButton *m_exit;
    QPointer<TFCalculator> m_calculator;
};

} // namespace quorlin
