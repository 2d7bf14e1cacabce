#pragma once

#include "bills/line_editor_modes.h"
#include "inventory/depot_prod_window.h"
#include "inventory/transfer_service.h"

#include <QString>

class QPushButton;
class QWidget;

namespace quorlin {

class Interaction;
class PickedLinesPanel;
class Session;

// "添加商品(&O)" of a sale bill, purchase return or customer return, and the transfer's pick: empties the
// picked rows, runs the outgoing picker modally on the stock of `depotId` (fixed) and, when it is
// confirmed, files what was picked under `targetNumber` (working lines of the bill, or SWITCHPROD lines of
// the transfer for OutgoingPickerMode::Transfer). True when lines were added.
bool RunSaleTemp(Session &session, Interaction &ui, QWidget *parent, OutgoingPickerMode mode, int depotId,
                 const QString &targetNumber);
// "添加商品(&O)" of a transfer: RunSaleTemp in transfer mode on the sending depot's stock, the picked lines
// filed under `transferNumber`, claimed first when `use` says so. Returns the number the lines went under
// (another one when the claim found the number taken), or empty when no line was added.
QString RunTransferPick(Session &session, Interaction &ui, QWidget *parent, int depotId,
                        const QString &transferNumber, TransferNumberUse use);

// The outgoing picker "临时出货表": stock on hand with everything it offers, its depot fixed to the bill's,
// and at its right the picked rows ("所选商品", titled by the picker mode) with the help text. A double
// click or Enter on a stock row (or "查看信息") opens the outgoing line editor for a new picked row at that
// row's cost (a transfer pick for OutgoingPickerMode::Transfer); "添加选择商品" picks every selected variant
// at once (amount 1 at its product's purchase price). "确定" files the picked rows under the target
// number (working lines of a bill with their totals, or transfer lines without) and ends the picker
// accepted; "退出" (also Esc and the toolbar's 退出) ends it, leaving the picked rows to the next pick.
// RunSaleTemp shows it in a dialog of its own.
class TFSaleTemp : public TFDepotProd
{
    Q_OBJECT
public:
    TFSaleTemp(Session &session, Interaction &ui, OutgoingPickerMode mode, int depotId,
               const QString &targetNumber, QWidget *parent = nullptr);
    ~TFSaleTemp() override;

    static QString caption();
    // "销售商品临时表", "采购退货临时表" or "库存调拨临时表".
    static QString title(OutgoingPickerMode mode);
    static QString helpText();

    OutgoingPickerMode mode() const { return m_mode; }
    // The number "确定" files under; after a transfer's first lines claimed the number, the one they got.
    QString targetNumber() const { return m_targetNumber; }
    // Whether a transfer's "确定" claims the number first (the transfer has no line yet); held otherwise.
    void setTransferNumberUse(TransferNumberUse use) { m_numberUse = use; }
    PickedLinesPanel *pickedPanel() const { return m_picked; }
    QPushButton *addSelectedButton() const { return m_addSelected; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    // The lines "确定" filed.
    int copiedLines() const { return m_copied; }

public slots:
    // "添加选择商品".
    void addSelectedVariants();
    // "确定".
    void confirmPick();
    // "退出".
    void leavePick();

signals:
    // The picker is done: accepted after "确定", not after "退出".
    void finished(bool accepted);

protected:
    void showInfo() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OutgoingPickerMode m_mode;
    QString m_targetNumber;
    TransferNumberUse m_numberUse = TransferNumberUse::Held;
    PickedLinesPanel *m_picked;
    QPushButton *m_addSelected;
    QPushButton *m_ok;
    QPushButton *m_exit;
    int m_copied = 0;
};

} // namespace quorlin
