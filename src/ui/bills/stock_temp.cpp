/*
 * Holds the purchase picker: the product list with a picked-rows panel beside it. A pick goes
 * through the line editor (double click or Enter) or AddPickedProducts, and the panel reloads only
 * after a pick succeeds. 确定 copies the picked rows into the bill's working lines and emits
 * finished(true); 退出 clears the picked rows and emits finished(false). RunStockTemp clears
 * leftover picked rows, wraps the picker in a PickerDialog whose own close path also leaves, and
 * reports success only for an accepted dialog that copied lines.
 */
#include "stock_temp.h"

#include "base/base_window.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "bills/picked_lines.h"
#include "bills/working_lines.h"
#include "data/session.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "lines/line_editors.h"
#include "lines/picked_lines_panel.h"
#include "lines/picker_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace quorlin {

TFStockTemp::TFStockTemp(Session &session, Interaction &ui, const QString &billNumber, QWidget *parent)
    : TFProduct(session, ui, parent), m_billNumber(billNumber)
{
    setObjectName(QStringLiteral("TFStockTemp"));
    setWindowTitle(caption());
    // A double click on a price cell picks the product here; prices are changed in the line editor.
    grid()->setInPlaceEditing(false);

    // The panel's edit callback opens the same line editor in EditPicked mode, passing the picked
    // row's id as text.
    m_picked = new PickedLinesPanel(
        session, ui,
        [this](int rowId) {
            return RunStockProd(this->session(), this->ui(), this, StockProdMode::EditPicked,
                                QString::number(rowId), 0);
        },
        this);
    m_picked->setTitle(title());
    m_picked->setHelpText(helpText());
    const PickedLinesPanel::PickButtons buttons =
        m_picked->addPickButtons(QStringLiteral("添加选中商品(&A)"));
    m_addSelected = buttons.add;
    m_ok = buttons.ok;
    m_exit = buttons.exit;
    m_picked->placeIn(splitter());

    connect(m_addSelected, &QPushButton::clicked, this, &TFStockTemp::addSelectedProducts);
    connect(m_ok, &QPushButton::clicked, this, &TFStockTemp::confirmPick);
    connect(m_exit, &QPushButton::clicked, this, &TFStockTemp::leavePick);
    // The toolbar's 退出 leaves the picker as its button does.
    if (QAction *exit = action(QStringLiteral("actExit"))) {
        disconnect(exit, &QAction::triggered, nullptr, nullptr);
        connect(exit, &QAction::triggered, this, &TFStockTemp::leavePick);
    }
    // Both grid views are filtered so that Enter picks a product as a double click does.
    grid()->tableView()->installEventFilter(this);
    grid()->cardView()->installEventFilter(this);
    m_picked->reload();
}

TFStockTemp::~TFStockTemp() = default;

QString TFStockTemp::caption()
{
    return QStringLiteral("临时进货表");
}

QString TFStockTemp::title()
{
    return QStringLiteral("采购商品临时表");
}

QString TFStockTemp::helpText()
{
    return QStringLiteral("操作说明：方法1：选中商品,双击鼠标左键,在弹出窗口中选择价格及数量\r\n"
                          "方法2：选择商品(ctrl+,shift+)进行多选,再点击“添加选中商品”按键。\r\n"
                          "提示：添加好的商品可以在进货单据中进行数量及价格上的调整。");
}

void TFStockTemp::productActivated()
{
    const QString productId = grid()->currentKey().toString();
    // An empty key means there is no current product, so no editor opens.
    if (productId.isEmpty())
        return;
    if (RunStockProd(session(), ui(), this, StockProdMode::NewPicked, productId, 0))
        m_picked->reload();
}

void TFStockTemp::addSelectedProducts()
{
    const QStringList ids = selectedProductIds();
    if (ids.isEmpty())
        return;
    // The panel reloads only when the add succeeds; a failure is reported and the list stays as it
    // was.
    if (RunReported(ui(), [&] { AddPickedProducts(session(), ids); }))
        m_picked->reload();
}

void TFStockTemp::confirmPick()
{
    // m_copied changes only when the copy succeeds; on failure the picker stays open and finished
    // is not emitted.
    if (!RunReported(ui(), [&] { m_copied = CopyPickedProducts(session(), m_billNumber); }))
        return;
    emit finished(true);
}

void TFStockTemp::leavePick()
{
    // The picked rows go with the picker; a failure to empty them is shown, and the next pick empties
    // them anyway.
    RunReported(ui(), [&] { ClearPickedLines(session().book()); });
    emit finished(false);
}

bool TFStockTemp::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == grid()->tableView() || watched == grid()->cardView()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on either view is consumed and picks the current product; other keys and other
        // watched objects go to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            productActivated();
            return true;
        }
    }
    return TFProduct::eventFilter(watched, event);
}

bool RunStockTemp(Session &session, Interaction &ui, QWidget *parent, const QString &billNumber)
{
    // If leftover picked rows cannot be cleared, the picker is never built and false is returned.
    if (!RunReported(ui, [&] { ClearPickedLines(session.book()); }))
        return false;
    auto *picker = new TFStockTemp(session, ui, billNumber);
    PickerDialog dialog(
        session, picker, [picker] { picker->leavePick(); }, parent);
    QObject::connect(picker, &TFStockTemp::finished, &dialog, &PickerDialog::finish);
    const int result = ui.runDialog(dialog);
    // An accepted dialog is not enough: a confirm whose copy returned 0 lines still gives false.
    return result == QDialog::Accepted && picker->copiedLines() > 0;
}

} // namespace quorlin
