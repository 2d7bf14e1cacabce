/*
 * Runs the stock-transfer bill: a header form (number, date, sending and receiving depot,
 * employee, remark), a grid of the lines stored under the transfer number, and buttons bound to
 * five actions. The window works on one number at a time. startTransfer draws a number and loads
 * its lines; addLines picks through RunTransferPick and may move to the number the claim returned.
 * save checks the header, saves, then starts the next transfer. m_hasLines records whether lines
 * exist under the number. It decides whether a pick claims or holds the number, whether the edit
 * and delete actions show, and whether closing asks to save or the destructor discards. The pick,
 * line editor and employee dialogs are reached only through the three runner members set in the
 * constructor.
 */
#include "switch_window.h"

#include "base/action_button.h"
#include "base/bill_heading.h"
#include "base/interaction.h"
#include "base/notice.h"
#include "base/show_failure.h"
#include "bills/bill_numbers.h"
#include "bills/stock_posting.h"
#include "data/bill_kinds.h"
#include "data/connection.h"
#include "data/pick_lists.h"
#include "data/refusal.h"
#include "data/right_tags.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/sale_temp.h"
#include "lines/line_editors.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

const QString Prompt = QStringLiteral("提示");

} // namespace

TFSwitch::TFSwitch(Session &session, Interaction &ui, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_now([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("TFSwitch"));
    setTag(windowtags::Switch);
    setWindowTitle(title());
    setSizeGripEnabled(true);
    m_pickRunner = [this](int depot, const QString &number, TransferNumberUse use) {
        return RunTransferPick(this->session(), m_ui, this, depot, number, use);
    };
    m_saleProdRunner = [this](SaleProdMode mode, const QString &id, int depot, std::optional<Money> cost) {
        return RunSaleProd(this->session(), m_ui, this, mode, id, depot, cost);
    };
    m_employeeRunner = [this] { return PickPartner(this->session(), m_ui, PartnerKind::Employee, this); };

    // The order matters. buildActions hooks its pop-up menu on the grid that buildFields made, and
    // buildLayout places the buttons that buildActions made. startTransfer then needs the number
    // box and the grid.
    buildFields();
    buildActions();
    buildLayout();
    fillDepots();
    // The default employee stays through every transfer of the window.
    RunReported(m_ui, [this] {
        // With no default employee the ID stays 0 and the box stays empty. A failure is reported
        // and the window still opens.
        if (const std::optional<PickItem> employee = DefaultEmployee(this->session().book())) {
            m_employeeId = employee->id;
            m_employeeEdit->setText(employee->text);
        }
    });
    startTransfer();
    resize(860, 580);
}

TFSwitch::~TFSwitch()
{
    // However the window goes, the lines of a transfer it never saved do not stay behind.
    if (m_hasLines) {
        // The destructor swallows a UserError from the discard so that closing the window does not
        // throw.
        try {
            DiscardUnsavedTransferLines(session(), m_number);
        } catch (const UserError &) {
        }
    }
}

QString TFSwitch::caption()
{
    return QStringLiteral("库存调拨");
}

QString TFSwitch::title()
{
    return QStringLiteral("库存调拨单据");
}

// ---------------------------------------------------------------------------------------------------
// Building

void TFSwitch::buildFields()
{
    m_title = MakeBillTitle(title(), this);
    m_numberEdit = MakeBillNumberBox(this);
    m_outBox = new QComboBox(this);
    m_outBox->setObjectName(QStringLiteral("CBoxOut"));
    m_inBox = new QComboBox(this);
    m_inBox->setObjectName(QStringLiteral("CBoxIn"));
    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setObjectName(QStringLiteral("DEdtDate"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Only a picked employee is saved, so the name is not typed.
    m_employeeEdit = new QLineEdit(this);
    m_employeeEdit->setObjectName(QStringLiteral("BtnEdtUser"));
    m_employeeEdit->setReadOnly(true);
    m_employeeButton = new QToolButton(this);
    m_employeeButton->setObjectName(QStringLiteral("btnUser"));
    m_employeeButton->setText(QStringLiteral("…"));
    m_employeeButton->setToolTip(QStringLiteral("经办人"));
    connect(m_employeeButton, &QToolButton::clicked, this, &TFSwitch::chooseEmployee);
    m_remarkEdit = new QLineEdit(this);
    m_remarkEdit->setObjectName(QStringLiteral("EdtRemark"));

    m_grid = new DataGrid(session(), m_ui, this);
    m_grid->setObjectName(QStringLiteral("gridLines"));
    RunReported(m_ui, [this] {
        m_grid->CreateGridColumns(QString::fromLatin1(TransferLinesGridKey), TransferLineFields());
    });
    // ID is fetched as an extra field because editLine and deleteLines read it from each row.
    m_grid->setExtraFields({QStringLiteral("ID")});
    // A double click edits, the same as 修改商品.
    connect(m_grid, &DataGrid::rowActivated, this, [this] { editLine(); });
}

void TFSwitch::buildActions()
{
    struct Def
    {
        const char *name;
        const char16_t *text;
        std::function<void()> run;
    };
    // The order of this table sets the button row: buildLayout puts the first three (the line
    // actions) left of the stretch and the rest at the right.
    const Def defs[] = {
        {"actAdd", u"添加商品(&O)", [this] { addLines(); }},
        {"actEdit", u"修改商品(&E)", [this] { editLine(); }},
        {"actDelete", u"删除商品(&D)", [this] { deleteLines(); }},
        {"actSave", u"保存(&S)", [this] { save(); }},
        {"actClose", u"退出(&C)", [this] { reject(); }},
    };
    for (const Def &def : defs) {
        auto *a = new QAction(QString::fromUtf16(def.text), this);
        a->setObjectName(QString::fromLatin1(def.name));
        connect(a, &QAction::triggered, this, def.run);
        m_actions << a;
        auto *b = new QPushButton(this);
        // With autoDefault off, a focused button does not become the default that Enter presses.
        b->setAutoDefault(false);
        BindActionButton(b, a);
        m_buttons << b;
    }
    // The pop-up menu of the lines.
    auto *popup = new QMenu(this);
    // The menu shares these actions, so when reloadLines hides 修改商品 and 删除商品, they disappear from
    // the menu too.
    for (const char *name : {"actAdd", "actEdit", "actDelete"})
        popup->addAction(action(QLatin1String(name)));
    QTableView *view = m_grid->tableView();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [popup, view](const QPoint &pos) { popup->popup(view->viewport()->mapToGlobal(pos)); });
}

void TFSwitch::buildLayout()
{
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto *employee = new QHBoxLayout;
    employee->setSpacing(2);
    employee->addWidget(m_employeeEdit, 1);
    employee->addWidget(m_employeeButton);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->addWidget(label(QStringLiteral("单号："), m_numberEdit), 0, 0);
    form->addWidget(m_numberEdit, 0, 1);
    form->addWidget(label(QStringLiteral("调拨日期："), m_dateEdit), 0, 2);
    form->addWidget(m_dateEdit, 0, 3);
    form->addWidget(label(QStringLiteral("调出仓库："), m_outBox), 1, 0);
    form->addWidget(m_outBox, 1, 1);
    form->addWidget(label(QStringLiteral("调入仓库："), m_inBox), 1, 2);
    form->addWidget(m_inBox, 1, 3);
    form->addWidget(label(QStringLiteral("经办人："), m_employeeEdit), 2, 0);
    form->addLayout(employee, 2, 1);
    form->addWidget(label(QStringLiteral("备    注："), m_remarkEdit), 3, 0);
    form->addWidget(m_remarkEdit, 3, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    // This split leans on the order of defs in buildActions: buttons 0 to 2 are the line actions.
    for (int i = 0; i < 3; ++i)
        buttons->addWidget(m_buttons.at(i));
    buttons->addStretch(1);
    for (int i = 3; i < m_buttons.size(); ++i)
        buttons->addWidget(m_buttons.at(i));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);
    outer->addWidget(m_title);
    outer->addLayout(form);
    outer->addWidget(m_grid, 1);
    outer->addLayout(buttons);

    // Tab runs from the sending depot through the form and the grid to the buttons. The number box
    // is not in this chain.
    const QList<QWidget *> order{m_outBox,         m_inBox,      m_dateEdit,
                                 m_employeeButton, m_remarkEdit, m_grid->tableView()};
    QList<QWidget *> chain = order;
    for (QPushButton *b : std::as_const(m_buttons))
        chain << b;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

QAction *TFSwitch::action(const QString &name) const
{
    // A linear search by object name that returns null for an unknown name. reloadLines uses the
    // result without a check, so its names must match defs.
    for (QAction *a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Opening

void TFSwitch::fillDepots()
{
    QList<PickItem> depots;
    // A failed read is reported and leaves both boxes empty.
    RunReported(m_ui, [&] { depots = FillDepotBox(session().book(), false).items; });
    for (QComboBox *box : {m_outBox, m_inBox}) {
        for (const PickItem &item : std::as_const(depots))
            box->addItem(item.text, item.id);
    }
    // The first depot sends, the second receives; with one depot the receiving box stays empty.
    m_outBox->setCurrentIndex(depots.isEmpty() ? -1 : 0);
    // Example: with depots A, B and C, A sends and B receives. With only A, the receiving index is
    // -1 and selectedId gives 0.
    m_inBox->setCurrentIndex(depots.size() > 1 ? 1 : -1);
}

void TFSwitch::startTransfer()
{
    m_remarkEdit->clear();
    m_dateEdit->setDate(m_now().date());
    // If no number can be drawn, m_number keeps its previous value.
    RunReported(m_ui, [this] { m_number = NewTransferNumber(session().book(), m_now()); });
    m_numberEdit->setText(m_number);
    reloadLines();
}

void TFSwitch::reloadLines()
{
    // When the lines cannot be counted the window keeps what it knew: whether its number is held decides
    // whether the next pick claims it.
    RunReported(m_ui, [this] {
        m_hasLines = CountBillLines(session().book(), QString::fromLatin1(TransferLineTable),
                                    QString::fromLatin1(TransferKeyColumn), m_number) > 0;
        const ListQuery lines = TransferLinesQuery(m_number);
        m_grid->setQuery(lines.sql, lines.values, lines.order);
    });
    for (const char *name : {"actEdit", "actDelete"})
        action(QLatin1String(name))->setVisible(m_hasLines);
}

int TFSwitch::selectedId(const QComboBox *box)
{
    // An empty box (index -1) gives 0, which addLines and focusProblemField read as no depot.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

TransferHeader TFSwitch::header() const
{
    TransferHeader h;
    h.id = m_number;
    // The date is saved at midnight; the time of day is dropped.
    h.date = QDateTime(m_dateEdit->date(), QTime(0, 0));
    h.depotOutId = selectedId(m_outBox);
    h.depotInId = selectedId(m_inBox);
    // chooseEmployee clears the ID and the box together, so an employee counts only while the box
    // shows a name.
    h.employeeId = m_employeeEdit->text().trimmed().isEmpty() ? 0 : m_employeeId;
    h.remark = m_remarkEdit->text();
    return h;
}

// ---------------------------------------------------------------------------------------------------
// Lines

void TFSwitch::addLines()
{
    const int depot = selectedId(m_outBox);
    // A pick needs a sending depot, so 0 is refused before any dialog opens.
    if (depot <= 0) {
        m_ui.warn(QStringLiteral("调出仓库名不能为空，请选择正确的仓库。"));
        m_outBox->setFocus();
        return;
    }
    // Until the transfer has lines of its own its number is only shown, not held: the pick claims it.
    const TransferNumberUse use = m_hasLines ? TransferNumberUse::Held : TransferNumberUse::Claim;
    QString filed;
    // A failure inside the runner is reported and leaves filed empty, so the number is kept.
    RunReported(m_ui, [&] { filed = m_pickRunner(depot, m_number, use); });
    // Example: the window shows T1, the claim finds T1 taken and the lines are filed under T2. The
    // notice names both numbers and the window goes on as T2. An empty result means nothing was
    // added.
    if (!filed.isEmpty() && filed != m_number) {
        // Another desk stored lines under the number first: this transfer goes on under the one it got.
        ShowNotice(QStringLiteral("单据号 %1 已被其他用户使用，当前单据改用单据号 %2。").arg(m_number, filed),
                   notice::Information);
        m_number = filed;
        m_numberEdit->setText(m_number);
    }
    // The reload recounts the lines, so after a successful pick the next pick holds the number.
    reloadLines();
}

void TFSwitch::editLine()
{
    // Nothing opens without a current row that has an ID.
    if (m_grid->currentRow() < 0)
        return;
    const QVariant id = m_grid->currentValue(QStringLiteral("ID"));
    if (id.isNull() || !id.isValid())
        return;
    const int depot = selectedId(m_outBox);
    bool changed = false;
    RunReported(m_ui, [&] {
        // The editor gets the current sending depot and no stock cost.
        changed = m_saleProdRunner(SaleProdMode::EditTransferLine, id.toString(), depot, std::nullopt);
    });
    // Editing a line does not change how many lines there are, so a refresh is enough and
    // m_hasLines stays as it is.
    if (changed)
        RunReported(m_ui, [this] { m_grid->refresh(); });
}

void TFSwitch::deleteLines()
{
    QList<int> ids;
    // Rows without an ID are skipped. When nothing usable is selected, nothing is deleted or
    // reloaded.
    for (int row : m_grid->selectedRows()) {
        const QVariant id = m_grid->model()->value(row, QStringLiteral("ID"));
        if (!id.isNull())
            ids << id.toInt();
    }
    if (ids.isEmpty())
        return;
    RunReported(m_ui, [this, &ids] { DeleteTransferLines(session(), m_number, ids); });
    // The lines reload even after a failed delete, so the grid and m_hasLines follow what is
    // stored.
    reloadLines();
}

void TFSwitch::chooseEmployee()
{
    std::optional<PickedPartner> picked;
    RunReported(m_ui, [&] { picked = m_employeeRunner(); });
    // A cancelled or failed pick clears the employee, so header() saves 0, and the user is warned.
    if (!picked) {
        m_employeeId = 0;
        m_employeeEdit->clear();
        m_ui.warn(QStringLiteral("当前选择没有选中任何内容"));
        return;
    }
    m_employeeId = picked->id;
    m_employeeEdit->setText(picked->name);
}

// ---------------------------------------------------------------------------------------------------
// Saving and closing

void TFSwitch::focusProblemField(const TransferHeader &header)
{
    // Focus goes to the first field at fault: the sending depot when it is empty or the same as
    // the receiving one, then the receiving depot, then the employee. Any other problem moves no
    // focus.
    if (header.depotOutId <= 0 || header.depotOutId == header.depotInId)
        m_outBox->setFocus();
    else if (header.depotInId <= 0)
        m_inBox->setFocus();
    else if (header.employeeId <= 0)
        m_employeeButton->setFocus();
}

bool TFSwitch::save()
{
    const TransferHeader h = header();
    QString problem;
    // A check that cannot run is reported and nothing is saved. A non-empty text is the reason for
    // refusing.
    if (!RunReported(m_ui, [&] { problem = CheckTransferForSave(session().book(), h); }))
        return false;
    if (!problem.isEmpty()) {
        m_ui.warn(problem);
        focusProblemField(h);
        return false;
    }
    try {
        SaveTransfer(session(), h);
    } catch (const Refusal &refusal) {
        // A Refusal is shown as it stands; other failures get the "单据没有保存：" prefix.
        ShowFailure(m_ui, refusal);
        return false;
    } catch (const UserError &failure) {
        // Nothing of the save is kept: the transfer and its lines are still here to save again.
        ShowFailure(m_ui, failure, QStringLiteral("单据没有保存："));
        return false;
    }
    // The lines now belong to a saved transfer, so closing neither asks about them nor discards
    // them.
    m_hasLines = false;
    ShowNotice(QStringLiteral("当前单据已经成功保存!"), notice::Success);
    // The next transfer keeps the depots and the employee.
    startTransfer();
    return true;
}

void TFSwitch::discardLines()
{
    // m_hasLines is cleared only when the discard succeeds, so after a failure the destructor
    // tries again.
    if (RunReported(m_ui, [this] { DiscardUnsavedTransferLines(session(), m_number); }))
        m_hasLines = false;
}

void TFSwitch::reject()
{
    // Without lines there is nothing to lose, and the window closes at once.
    if (m_hasLines) {
        switch (m_ui.askYesNoCancel(QStringLiteral("当前单据没有保存是否要保存？"), QString(),
                                    MsgIcon::Question)) {
        case Answer::Cancel:
            return;
        case Answer::Yes:
            // A save that is refused keeps the window open with the transfer as it is.
            if (!save())
                return;
            break;
        case Answer::No:
            // Answering No drops the unsaved lines before the window closes.
            discardLines();
            break;
        }
    }
    TFbaseDialog::reject();
}

} // namespace quorlin
