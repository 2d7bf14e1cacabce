/*
 * Builds the outgoing picker on top of the stock-on-hand window and runs it modally. The
 * constructor fixes the depot and places the picked-rows panel with its three buttons in the
 * inherited splitter. It then routes the grid's double click, Enter and the toolbar's 退出 to this
 * class's showInfo and leavePick. Each pick opens the outgoing line editor and reloads the panel
 * when the editor reports a change. confirmPick files the picked rows under m_targetNumber and
 * emits finished(true); leavePick emits finished(false). runPicker empties the picked lines, hosts
 * the picker in a PickerDialog that finishes on that signal, and returns a number only for an
 * accepted run that filed lines.
 */
#include "sale_temp.h"

#include "base/base_window.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "bills/picked_lines.h"
#include "bills/working_lines.h"
#include "data/session.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/stock_list.h"
#include "inventory/transfer_service.h"
#include "lines/picked_lines_panel.h"
#include "lines/picker_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace quorlin {

TFSaleTemp::TFSaleTemp(Session &session, Interaction &ui, OutgoingPickerMode mode, int depotId,
                       const QString &targetNumber, QWidget *parent)
    : TFDepotProd(session, ui, parent), m_mode(mode), m_targetNumber(targetNumber)
{
    setObjectName(QStringLiteral("TFSaleTemp"));
    setWindowTitle(caption());
    fixDepot(depotId);

    m_picked = new PickedLinesPanel(
        session, ui,
        [this](int rowId) {
            // Editing an existing picked row goes through the same runner, with the row ID as text
            // and no stock cost.
            return runSaleProd(SaleProdMode::EditPicked, QString::number(rowId), std::nullopt);
        },
        this);
    m_picked->setTitle(title(mode));
    m_picked->setHelpText(helpText());
    const PickedLinesPanel::PickButtons buttons =
        m_picked->addPickButtons(QStringLiteral("添加选择商品(&A)"));
    m_addSelected = buttons.add;
    m_ok = buttons.ok;
    m_exit = buttons.exit;
    m_picked->placeIn(splitter());

    connect(m_addSelected, &QPushButton::clicked, this, &TFSaleTemp::addSelectedVariants);
    connect(m_ok, &QPushButton::clicked, this, &TFSaleTemp::confirmPick);
    connect(m_exit, &QPushButton::clicked, this, &TFSaleTemp::leavePick);
    // A double click picks, whatever the right of 查看信息 says; the toolbar's 退出 leaves the picker.
    disconnect(grid(), &DataGrid::rowActivated, this, nullptr);
    connect(grid(), &DataGrid::rowActivated, this, &TFSaleTemp::showInfo);
    if (QAction *exit = action(QStringLiteral("actClose"))) {
        // Every receiver of actClose is dropped, so the toolbar's 退出 only ends the picker.
        disconnect(exit, &QAction::triggered, nullptr, nullptr);
        connect(exit, &QAction::triggered, this, &TFSaleTemp::leavePick);
    }
    // Both views are filtered so that Enter picks; see eventFilter.
    grid()->tableView()->installEventFilter(this);
    grid()->cardView()->installEventFilter(this);
    // runPicker has just emptied the picked rows, so the panel starts empty unless that step is
    // skipped.
    m_picked->reload();
}

TFSaleTemp::~TFSaleTemp() = default;

QString TFSaleTemp::caption()
{
    return QStringLiteral("临时出货表");
}

QString TFSaleTemp::title(OutgoingPickerMode mode)
{
    // Sale and customer return share the sale title, which is also the result for any value the
    // switch does not name.
    switch (mode) {
    case OutgoingPickerMode::PurchaseReturn:
        return QStringLiteral("采购退货临时表");
    case OutgoingPickerMode::Transfer:
        return QStringLiteral("库存调拨临时表");
    case OutgoingPickerMode::Sale:
    case OutgoingPickerMode::CustomerReturn:
        break;
    }
    return QStringLiteral("销售商品临时表");
}

QString TFSaleTemp::helpText()
{
    return QStringLiteral("操作说明：方法1：选中商品,双击鼠标左键,在弹出窗口中选择价格及数量\r\n"
                          "方法2：选择商品(ctrl+,shift+)进行多选,再点击“添加选中商品”按键。\r\n"
                          "提示：添加好的商品可以在出货单据中进行数量及价格上的调整。");
}

void TFSaleTemp::showInfo()
{
    // With 全部仓库 chosen, requireDepot has already told the user and no editor opens.
    if (!requireDepot())
        return;
    const QString variant = currentVariant();
    if (variant.isEmpty())
        return;
    // A transfer pick opens the editor in transfer mode; every other mode makes a new picked row.
    // The panel reloads only when the editor reports a change.
    const SaleProdMode editorMode =
        m_mode == OutgoingPickerMode::Transfer ? SaleProdMode::NewTransferPick : SaleProdMode::NewPicked;
    if (runSaleProd(editorMode, variant, currentCost()))
        m_picked->reload();
}

void TFSaleTemp::addSelectedVariants()
{
    // Selected variants in list order, or the current row when none is selected. The list is empty
    // only when no row is current.
    const QStringList ids = selectedVariantIds();
    if (ids.isEmpty())
        return;
    if (RunReported(ui(), [&] { AddPickedVariants(session(), ids); }))
        m_picked->reload();
}

void TFSaleTemp::confirmPick()
{
    // When the filing fails, the failure is reported and finished is not emitted, so the picker
    // stays open.
    if (!RunReported(ui(), [&] {
            if (m_mode == OutgoingPickerMode::Transfer) {
                // A transfer's lines carry no totals (they move at the stock row's cost), and its first
                // lines claim its number.
                const FiledTransferLines filed =
                    FilePickedTransferLines(session(), m_targetNumber, m_numberUse);
                // The claim can return another number than the one asked for. It replaces the
                // target so that targetNumber() tells runPicker where the lines went.
                m_targetNumber = filed.number;
                m_copied = filed.count;
            } else {
                m_copied = CopyPickedVariants(session(), QStringLiteral("PRODVIEW"), QStringLiteral("SID"),
                                              m_targetNumber, true);
            }
        }))
        return;
    emit finished(true);
}

void TFSaleTemp::leavePick()
{
    // The picked rows stay until the next pick empties them.
    emit finished(false);
}

bool TFSaleTemp::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the two stock views are taken. Return and Enter are consumed so the view
    // never sees them; everything else goes to the base filter.
    if ((watched == grid()->tableView() || watched == grid()->cardView()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showInfo();
            return true;
        }
    }
    return TFDepotProd::eventFilter(watched, event);
}

namespace {

// Runs the picker in its dialog on emptied picked rows. Returns the number the picked lines were filed
// under, or empty when none was.
QString runPicker(Session &session, Interaction &ui, QWidget *parent, OutgoingPickerMode mode, int depotId,
                  const QString &targetNumber, TransferNumberUse use)
{
    // If emptying fails, the picker never opens and the result is empty.
    if (!RunReported(ui, [&] { ClearPickedLines(session.book()); }))
        return {};
    auto *picker = new TFSaleTemp(session, ui, mode, depotId, targetNumber);
    // confirmPick reads the number use, so it is set before the dialog runs.
    picker->setTransferNumberUse(use);
    PickerDialog dialog(
        session, picker, [picker] { picker->leavePick(); }, parent);
    QObject::connect(picker, &TFSaleTemp::finished, &dialog, &PickerDialog::finish);
    const int result = ui.runDialog(dialog);
    // An accepted run can still return empty. For example, 确定 on an empty panel files 0 lines, so
    // copiedLines() is 0 and no number comes back.
    return result == QDialog::Accepted && picker->copiedLines() > 0 ? picker->targetNumber() : QString();
}

} // namespace

bool RunSaleTemp(Session &session, Interaction &ui, QWidget *parent, OutgoingPickerMode mode, int depotId,
                 const QString &targetNumber)
{
    // Bill modes always hold their number, so only whether a number came back matters.
    return !runPicker(session, ui, parent, mode, depotId, targetNumber, TransferNumberUse::Held).isEmpty();
}

QString RunTransferPick(Session &session, Interaction &ui, QWidget *parent, int depotId,
                        const QString &transferNumber, TransferNumberUse use)
{
    return runPicker(session, ui, parent, OutgoingPickerMode::Transfer, depotId, transferNumber, use);
}

} // namespace quorlin
