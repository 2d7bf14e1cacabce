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

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// The dialog the picker runs in; closing it any other way than by "确定" is "退出".
class StockTempDialog : public QDialog
{
public:
    StockTempDialog(Session &session, Interaction &ui, const QString &billNumber, QWidget *parent)
        : QDialog(parent), m_picker(new TFStockTemp(session, ui, billNumber, this))
    {
        setObjectName(QStringLiteral("TFStockTempDialog"));
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        setWindowTitle(m_picker->windowTitle());
        // The picker's place is the dialog's, kept under the picker's caption; the product list's place
        // in the main window is not touched.
        m_picker->removeEventFilter(m_picker->placeKeeper());
        m_picker->setAttribute(Qt::WA_DeleteOnClose, false);
        new WindowPlaceKeeper(this, session.login());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_picker);
        resize(1180, 660);
        connect(m_picker, &TFStockTemp::finished, this,
                [this](bool accepted) { accepted ? QDialog::accept() : QDialog::reject(); });
    }

    TFStockTemp *picker() const { return m_picker; }

    void reject() override { m_picker->leavePick(); }

private:
    TFStockTemp *m_picker;
};

} // namespace

TFStockTemp::TFStockTemp(Session &session, Interaction &ui, const QString &billNumber, QWidget *parent)
    : TFProduct(session, ui, parent), m_billNumber(billNumber)
{
    setObjectName(QStringLiteral("TFStockTemp"));
    setWindowTitle(caption());
    // A double click on a price cell picks the product here; prices are changed in the line editor.
    grid()->setInPlaceEditing(false);

    m_picked = new PickedLinesPanel(
        session, ui,
        [this](int rowId) {
            return RunStockProd(this->session(), this->ui(), this, StockProdMode::EditPicked,
                                QString::number(rowId), 0);
        },
        this);
    m_picked->setTitle(title());
    m_picked->setHelpText(helpText());
    m_addSelected = new QPushButton(QStringLiteral("添加选中商品(&A)"), this);
    m_addSelected->setObjectName(QStringLiteral("btnAddSelected"));
    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_addSelected);
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(m_exit);
    for (QPushButton *button : {m_addSelected, m_ok, m_exit})
        button->setAutoDefault(false);
    m_picked->addRow(row);
    m_picked->setMinimumWidth(330);
    splitter()->addWidget(m_picked);
    splitter()->setStretchFactor(2, 0);
    splitter()->setSizes({200, 560, 400});

    connect(m_addSelected, &QPushButton::clicked, this, &TFStockTemp::addSelectedProducts);
    connect(m_ok, &QPushButton::clicked, this, &TFStockTemp::confirmPick);
    connect(m_exit, &QPushButton::clicked, this, &TFStockTemp::leavePick);
    // The toolbar's 退出 leaves the picker as its button does.
    if (QAction *exit = action(QStringLiteral("actExit"))) {
        disconnect(exit, &QAction::triggered, nullptr, nullptr);
        connect(exit, &QAction::triggered, this, &TFStockTemp::leavePick);
    }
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
    if (RunReported(ui(), [&] { AddPickedProducts(session(), ids); }))
        m_picked->reload();
}

void TFStockTemp::confirmPick()
{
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
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            productActivated();
            return true;
        }
    }
    return TFProduct::eventFilter(watched, event);
}

bool RunStockTemp(Session &session, Interaction &ui, QWidget *parent, const QString &billNumber)
{
    if (!RunReported(ui, [&] { ClearPickedLines(session.book()); }))
        return false;
    StockTempDialog dialog(session, ui, billNumber, parent);
    const int result = ui.runDialog(dialog);
    return result == QDialog::Accepted && dialog.picker()->copiedLines() > 0;
}

} // namespace quorlin
