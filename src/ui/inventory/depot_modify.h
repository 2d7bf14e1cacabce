#pragma once

#include "base/base_window.h"
#include "data/money.h"

#include <QString>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace quorlin {

class Interaction;
class MoneyBox;

// "库存直接修改窗口": overwrites the quantity, unit cost and value of one stock row (DEPOTPROD.ID)
// directly, without a bill and without a log line. It shows the row's product (number, name, unit,
// brand, picture), spec and colour, its current cost, quantity and value, and takes a new price
// ("价  格：", starting at the cost) and quantity ("数  量：", starting at the quantity); the new value
// ("总    价：") follows both. "确定" asks for confirmation with every new figure, writes the row, asks
// whether the stock list should be read again ("是否更新库存内容！") and closes; a failed write is shown
// and the dialog stays open. "退出" closes without writing.
class TFDepotModify : public TFbaseDialog
{
    Q_OBJECT
public:
    TFDepotModify(Session &session, Interaction &ui, int depotProdId, QWidget *parent = nullptr);
    ~TFDepotModify() override;

    static QString caption();
    // The confirmation before writing: the product's number and name, the new cost, quantity (`pnum`
    // decimals) and value in the currency format of `hnum` decimals.
    static QString confirmationText(const QString &number, const QString &name, Money price, double quantity,
                                    Money value, int hnum, int pnum);

    int depotProdId() const { return m_depotProdId; }
    MoneyBox *priceBox() const { return m_price; }
    QDoubleSpinBox *quantityBox() const { return m_quantity; }
    QLabel *newValueLabel() const { return m_newValue; }
    QLabel *field(const QString &name) const;
    QLabel *picture() const { return m_picture; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    // The row was written and the user wants the stock list read again.
    bool refreshWanted() const { return m_refresh; }
    bool written() const { return m_written; }

public slots:
    // "确定".
    void confirmWrite();

private:
    void load();
    void showNewValue();

    Interaction &m_ui;
    int m_depotProdId;
    QString m_number;
    QString m_name;
    MoneyBox *m_price;
    QDoubleSpinBox *m_quantity;
    QLabel *m_newValue;
    QLabel *m_picture;
    QPushButton *m_ok;
    QPushButton *m_close;
    bool m_refresh = false;
    bool m_written = false;
};

// Opens the dialog modally for a stock row; true when the row was written and the stock list should be
// read again.
bool RunDepotModify(Session &session, Interaction &ui, QWidget *parent, int depotProdId);

} // namespace quorlin
