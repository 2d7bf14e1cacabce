#pragma once

#include "basic/product_window.h"

#include <QString>

class QPushButton;
class QWidget;

namespace quorlin {

class Interaction;
class PickedLinesPanel;
class Session;

// "添加商品(&O)" of a purchase bill: empties the picked rows, runs the purchase picker modally and, when
// it is confirmed, files what was picked as working lines of `billNumber`. True when lines were added.
bool RunStockTemp(Session &session, Interaction &ui, QWidget *parent, const QString &billNumber);

// The purchase picker "临时进货表": the product list with everything it offers, and at its right the
// picked rows ("所选商品", titled "采购商品临时表") with the help text. A double click or Enter on a
// product opens the purchase line editor for a new picked row; "添加选中商品" picks every selected
// product at once (amount 1 at its purchase price, with its whole spec and colour texts). "确定" files
// the picked rows as working lines of the bill (variants made where needed) and ends the picker
// accepted; "退出" (also Esc and the toolbar's 退出) empties the picked rows and ends it. RunStockTemp
// shows it in a dialog of its own.
class TFStockTemp : public TFProduct
{
    Q_OBJECT
public:
    TFStockTemp(Session &session, Interaction &ui, const QString &billNumber, QWidget *parent = nullptr);
    ~TFStockTemp() override;

    static QString caption();
    static QString title();
    static QString helpText();

    QString billNumber() const { return m_billNumber; }
    PickedLinesPanel *pickedPanel() const { return m_picked; }
    QPushButton *addSelectedButton() const { return m_addSelected; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    // The working lines "确定" filed.
    int copiedLines() const { return m_copied; }

public slots:
    // "添加选中商品".
    void addSelectedProducts();
    // "确定".
    void confirmPick();
    // "退出".
    void leavePick();

signals:
    // The picker is done: accepted after "确定", not after "退出".
    void finished(bool accepted);

protected:
    void productActivated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_billNumber;
    PickedLinesPanel *m_picked;
    QPushButton *m_addSelected;
    QPushButton *m_ok;
    QPushButton *m_exit;
    int m_copied = 0;
};

} // namespace quorlin
