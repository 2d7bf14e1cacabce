/*
 * Runs one bill window, shaped by a BillWindowKind, for a bill kind and its return kind. setMode
 * clears the previous state and the book's working lines, then opens a new bill, a saved bill
 * (number and depot given first through setSourceBill), or a prefill that copies a saved bill
 * under a new number. Lines are kept in the book's working-lines table under the bill number. The
 * grid shows them through a query, and each change to the lines sums them again into the due and
 * payment boxes. Auditing locks a saved bill. save checks the header first, then closes an edited
 * bill, or starts the next number after saving a new one.
 */
#include "basic_bill.h"

#include "base/action_button.h"
#include "base/bill_heading.h"
#include "base/interaction.h"
#include "base/money_box.h"
#include "base/notice.h"
#include "base/show_failure.h"
#include "basic/partner_picker.h"
#include "bills/bill_numbers.h"
#include "bills/bill_parties.h"
#include "bills/bill_print.h"
#include "bills/line_editor_modes.h"
#include "bills/stock_temp.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/pick_lists.h"
#include "data/refusal.h"
#include "data/session.h"
#include "gridviews/grid_model.h"
#include "inventory/sale_temp.h"
#include "lines/line_editors.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// The grid key of the line grid of both windows; column moves and widths are kept under it too.
const QString LinesGridKey = QStringLiteral("STOCKPRODTEMP");

const QString Prompt = QStringLiteral("提示");

const QString AuditedText = QStringLiteral("已审核");
const QString NotAuditedText = QStringLiteral("未审核");

// Three-way question for a return made from a sale: Yes deletes the source bill, No marks it
// audited, Cancel aborts the save.
QString returnedSaleQuestion()
{
    return QStringLiteral("选择 \" 是 \" 则删除原有的进货单据\r\n\r\n选择 \" 否 \" 则原有进货单据加入已审核"
                          "\r\n\r\n选择 \"取消\" 则取消当前操作");
}

// Both return kinds get their own picker mode; every other kind gets Sale mode. addLines only
// calls this for kinds other than Purchase.
OutgoingPickerMode pickerModeOf(BillKind kind)
{
    switch (kind) {
    case BillKind::PurchaseReturn:
        return OutgoingPickerMode::PurchaseReturn;
    case BillKind::CustomerReturn:
        return OutgoingPickerMode::CustomerReturn;
    default:
        return OutgoingPickerMode::Sale;
    }
}

} // namespace

TFBasicBill::TFBasicBill(Session &session, Interaction &ui, BillWindowKind kind, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_windowKind(std::move(kind)),
      m_now([] { return QDateTime::currentDateTime(); }), m_kind(m_windowKind.bill)
{
    setWindowTitle(m_windowKind.caption);
    setSizeGripEnabled(true);
    // The build order matters: actions must exist before buttons are bound to them by name, and
    // every widget must exist before the layout and tab order use them.
    buildFields();
    buildGrid();
    buildActions();
    buildLayout();
    setTabOrderAndEnter();
    resize(900, 620);
}

TFBasicBill::~TFBasicBill() = default;

// ---------------------------------------------------------------------------------------------------
// Building

void TFBasicBill::buildFields()
{
    m_title = MakeBillTitle(m_windowKind.billTitle, this);
    m_numberEdit = MakeBillNumberBox(this);

    m_partnerEdit = new QLineEdit(this);
    m_partnerEdit->setObjectName(QStringLiteral("EdtPartner"));
    // When partnerTyped is false, the partner can only be set through the picker button, which
    // also stores its ID.
    m_partnerEdit->setReadOnly(!m_windowKind.partnerTyped);
    m_partnerButton = new QToolButton(this);
    m_partnerButton->setObjectName(QStringLiteral("btnPartner"));
    m_partnerButton->setText(QStringLiteral("…"));
    // chopped(1) drops the last character of the partner label for the tooltip.
    m_partnerButton->setToolTip(m_windowKind.partnerLabel.chopped(1));
    connect(m_partnerButton, &QToolButton::clicked, this, &TFBasicBill::choosePartner);

    m_depotBox = new QComboBox(this);
    m_depotBox->setObjectName(QStringLiteral("CBoxDepot"));
    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setObjectName(QStringLiteral("dtpDate"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Both money boxes show the number of decimals set in the session settings.
    const int decimals = session().settings.hnum;
    m_dueBox = new MoneyBox(this);
    m_dueBox->setObjectName(QStringLiteral("EdtDue"));
    m_dueBox->setDecimalsShown(decimals);
    m_paymentBox = new MoneyBox(this);
    m_paymentBox->setObjectName(QStringLiteral("EdtPayment"));
    m_paymentBox->setDecimalsShown(decimals);
    m_employeeBox = new QComboBox(this);
    m_employeeBox->setObjectName(QStringLiteral("CBoxEmployee"));
    m_externalEdit = new QLineEdit(this);
    m_externalEdit->setObjectName(QStringLiteral("EdtBillID"));
    m_remarkEdit = new QLineEdit(this);
    m_remarkEdit->setObjectName(QStringLiteral("EdtRemark"));

    m_auditLink = new QPushButton(NotAuditedText, this);
    m_auditLink->setObjectName(QStringLiteral("lblCheck"));
    m_auditLink->setFlat(true);
    m_auditLink->setAutoDefault(false);
    m_auditLink->setCursor(Qt::PointingHandCursor);
    // The audit link stays hidden until showStoredHeader opens a saved bill.
    m_auditLink->hide();
    connect(m_auditLink, &QPushButton::clicked, this, &TFBasicBill::toggleAudit);
}

void TFBasicBill::buildGrid()
{
    m_grid = new DataGrid(session(), m_ui, this);
    m_grid->setObjectName(QStringLiteral("gridLines"));
    // If the columns cannot be created, the failure is reported and m_lineColumns keeps its
    // initial values, so the check below decides whether cells can be edited in place.
    RunReported(
        m_ui, [this] { m_lineColumns = m_grid->CreateBillGridColumns(LinesGridKey, WorkingLinesFields()); });
    m_grid->setExtraFields({QStringLiteral("ID"), QStringLiteral("NewProductID")});
    GridModel *model = m_grid->model();
    // Cells are edited in place only when the price, amount and total price columns were all found
    // (index 0 or above).
    if (m_lineColumns.price >= 0 && m_lineColumns.amount >= 0 && m_lineColumns.totalPrice >= 0) {
        m_grid->setInPlaceEditing(true, QStringLiteral("PRODVIEW"), QStringLiteral("ID"),
                                  QStringLiteral("ID"));
        // Each cell edit is written to the book by writeLineEdit; the hash it returns updates
        // TotalPrice in the row.
        model->setEditWriter([this](int row, const QString &field, const QVariant &value) {
            return writeLineEdit(row, field, value);
        });
        m_grid->tableView()->setEditTriggers(
            QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    }
    connect(m_grid, &DataGrid::rowActivated, this, [this] { editLine(); });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] { updateLineActions(); });
}

void TFBasicBill::buildActions()
{
    struct Def
    {
        const char *name;
        const char *text;
        std::function<void()> run;
    };
    // action() later finds each of these by its object name, so every lookup elsewhere depends on
    // the names written here.
    const Def defs[] = {
        {"actSave", "保存(&S)", [this] { save(); }},
        {"actExit", "退出(&C)", [this] { reject(); }},
        {"actPrint", "打印单据(&P)", [this] { print(PrintMode::Preview); }},
        {"actSetPrint", "设置打印", [this] { print(PrintMode::Design); }},
        {"actAddProd", "添加商品(&O)", [this] { addLines(); }},
        {"actEditProd", "修改商品(&E)", [this] { editLine(); }},
        {"actDelProd", "删除商品(&D)", [this] { deleteLines(); }},
    };
    for (const Def &def : defs) {
        auto *a = new QAction(QString::fromUtf8(def.text), this);
        a->setObjectName(QString::fromLatin1(def.name));
        connect(a, &QAction::triggered, this, def.run);
        m_actions << a;
    }
    // The print button is inserted at index 3, so m_buttons runs add, edit, delete, print, save,
    // exit; buildLayout puts the first three to the left of the stretch and the rest to the right.
    for (const char *name : {"actAddProd", "actEditProd", "actDelProd", "actSave", "actExit"}) {
        auto *b = new QPushButton(this);
        b->setAutoDefault(false);
        BindActionButton(b, action(QString::fromLatin1(name)));
        m_buttons << b;
    }
    m_printButton = new QToolButton(this);
    m_printButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_printButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BindActionButton(m_printButton, action(QStringLiteral("actPrint")));
    auto *menu = new QMenu(m_printButton);
    menu->addAction(action(QStringLiteral("actSetPrint")));
    m_printButton->setMenu(menu);
    m_buttons.insert(3, m_printButton);
}

void TFBasicBill::buildLayout()
{
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labels << l;
        return l;
    };
    auto *partner = new QHBoxLayout;
    partner->setSpacing(2);
    partner->addWidget(m_partnerEdit, 1);
    partner->addWidget(m_partnerButton);

    // The form has four columns of label/field pairs; only the two field columns stretch, and the
    // remark spans three columns.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->addWidget(label(QStringLiteral("单号："), m_numberEdit), 0, 0);
    form->addWidget(m_numberEdit, 0, 1);
    form->addWidget(label(m_windowKind.partnerLabel, m_partnerEdit), 0, 2);
    form->addLayout(partner, 0, 3);
    form->addWidget(label(m_windowKind.depotLabel, m_depotBox), 1, 0);
    form->addWidget(m_depotBox, 1, 1);
    form->addWidget(label(m_windowKind.dateLabel, m_dateEdit), 1, 2);
    form->addWidget(m_dateEdit, 1, 3);
    form->addWidget(label(m_windowKind.dueLabel, m_dueBox), 2, 0);
    form->addWidget(m_dueBox, 2, 1);
    form->addWidget(label(m_windowKind.paymentLabel, m_paymentBox), 2, 2);
    form->addWidget(m_paymentBox, 2, 3);
    form->addWidget(label(QStringLiteral("经办人："), m_employeeBox), 3, 0);
    form->addWidget(m_employeeBox, 3, 1);
    form->addWidget(label(QStringLiteral("原始单号："), m_externalEdit), 3, 2);
    form->addWidget(m_externalEdit, 3, 3);
    form->addWidget(label(QStringLiteral("备    注："), m_remarkEdit), 4, 0);
    form->addWidget(m_remarkEdit, 4, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_title);
    top->addStretch(1);
    top->addWidget(m_auditLink);

    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i)
        buttons->addWidget(m_buttons.at(i));
    buttons->addStretch(1);
    for (int i = 3; i < m_buttons.size(); ++i)
        buttons->addWidget(m_buttons.at(i));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);
    outer->addLayout(top);
    outer->addLayout(form);
    outer->addWidget(m_grid, 1);
    outer->addLayout(buttons);
}

void TFBasicBill::setTabOrderAndEnter()
{
    QList<QWidget *> header{m_partnerEdit, m_partnerButton, m_depotBox,     m_dateEdit,  m_dueBox,
                            m_paymentBox,  m_employeeBox,   m_externalEdit, m_remarkEdit};
    QList<QWidget *> order = header;
    order << m_grid->tableView();
    for (QAbstractButton *b : std::as_const(m_buttons))
        order << b;
    // Each widget is chained to the next: header fields, then the grid, then the buttons in their
    // layout order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Enter moves on through the header fields, as Tab does (the partner button keeps Space).
    for (QWidget *w : std::as_const(header)) {
        if (w != m_partnerButton)
            w->installEventFilter(this);
    }
}

// Return or Enter with no modifier other than the keypad's moves focus on. Returning true consumes
// the key, so the field does not act on it and the default button does not fire. Any other
// modifier lets the key through.
bool TFBasicBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return TFbaseDialog::eventFilter(watched, event);
}

// Linear search over m_actions; gives nullptr for a name that buildActions did not create.
QAction *TFBasicBill::action(const QString &name) const
{
    for (QAction *a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

// Replaces the first three characters of the action name with "btn", so "actSave" looks for a
// child named "btnSave".
QAbstractButton *TFBasicBill::button(const QString &actionName) const
{
    return findChild<QAbstractButton *>(QStringLiteral("btn") + actionName.mid(3));
}

QString TFBasicBill::title() const
{
    return m_title->text();
}

// ---------------------------------------------------------------------------------------------------
// Opening

void TFBasicBill::setSourceBill(const QString &billNumber, int depotId)
{
    m_sourceNumber = billNumber;
    m_sourceDepot = depotId;
}

bool TFBasicBill::isNewMode() const
{
    return m_mode == billmode::New || m_mode == billmode::NewReturn;
}

bool TFBasicBill::isSavedMode() const
{
    return m_mode == billmode::Saved || m_mode == billmode::SavedReturn;
}

// m_mode is set before the open runs. If an open throws, the window is left reset, with the
// failure reported.
void TFBasicBill::setMode(int mode)
{
    m_mode = mode;
    RunReported(m_ui, [this, mode] {
        resetState();
        if (mode == billmode::New || mode == billmode::NewReturn) {
            openNew(mode == billmode::New ? m_windowKind.bill : m_windowKind.returned);
            return;
        }
        if (mode == billmode::Saved || mode == billmode::SavedReturn) {
            openSaved(mode == billmode::Saved ? m_windowKind.bill : m_windowKind.returned);
            return;
        }
        // Any other mode is looked up in the window kind's prefills, and the first match wins. A
        // mode with no match leaves the window reset and opens no bill.
        for (const BillPrefill &prefill : std::as_const(m_windowKind.prefills)) {
            if (prefill.mode == mode) {
                openPrefilled(prefill);
                return;
            }
        }
    });
}

void TFBasicBill::resetState()
{
    setLocked(false);
    m_checkOperator.clear();
    m_checkDate.clear();
    m_returnOfSale = false;
    m_loadedDate = {};
    m_partnerId = 0;
    m_partnerEdit->clear();
    m_auditLink->hide();
    // The book's working lines are cleared on every mode change, so lines of the previous bill
    // never show under the next one.
    ClearWorkingLines(session().book());
}

void TFBasicBill::openNew(BillKind kind)
{
    m_kind = kind;
    m_mode = kind == m_windowKind.bill ? billmode::New : billmode::NewReturn;
    m_title->setText(kind == m_windowKind.bill ? m_windowKind.billTitle : m_windowKind.newReturnTitle);
    clearHeaderFields();
    fillPickLists(true);
    setDefaultPartner();
    // The new number is derived from the bill kind and the current time.
    showNumber(NewBillNumber(session().book(), kind, now()));
    openWorkingLines();
}

void TFBasicBill::openSaved(BillKind kind)
{
    m_kind = kind;
    m_mode = kind == m_windowKind.bill ? billmode::Saved : billmode::SavedReturn;
    m_title->setText(kind == m_windowKind.bill ? m_windowKind.billTitle : m_windowKind.savedReturnTitle);
    fillPickLists(false);
    showNumber(m_sourceNumber);
    // When no header is stored under the number, only the depot passed to setSourceBill is
    // selected.
    if (!showStoredHeader(kind, m_sourceNumber, true))
        selectId(m_depotBox, m_sourceDepot);
    const BillKindInfo &info = billKindInfo(kind);
    // The saved lines are copied into the working lines from the line table and key column of this
    // kind.
    LoadWorkingLines(session(), info.lineTable, info.keyColumn, m_sourceNumber);
    openWorkingLines();
}

void TFBasicBill::openPrefilled(const BillPrefill &prefill)
{
    m_kind = prefill.target;
    // A prefill always opens as a new bill (or new return) of its target kind.
    m_mode = prefill.target == m_windowKind.bill ? billmode::New : billmode::NewReturn;
    m_title->setText(prefill.title);
    fillPickLists(false);
    if (prefill.keepsHeader) {
        // The source header is copied with savedBill false, so the audit link stays hidden and
        // nothing is locked. The date, loaded time and external number are then reset, so the copy
        // is dated today.
        showStoredHeader(prefill.source, m_sourceNumber, false);
        m_loadedDate = {};
        m_dateEdit->setDate(now().date());
        m_remarkEdit->setText(prefill.remark);
        m_externalEdit->clear();
    } else {
        clearHeaderFields();
        setDefaultPartner();
    }
    // The saved bill's lines become the working lines of a new number, in one go.
    showNumber(CopyBillAsNew(session(), prefill.source, m_sourceNumber, prefill.target, now()));
    // Set only after the copy succeeded; if it throws, the flag stays false from resetState.
    m_returnOfSale = prefill.returnOfSale;
    openWorkingLines();
}

void TFBasicBill::clearHeaderFields()
{
    m_remarkEdit->clear();
    m_externalEdit->clear();
    m_dueBox->setMoney({});
    m_paymentBox->setMoney({});
    m_dateEdit->setDate(now().date());
    m_loadedDate = {};
}

void TFBasicBill::fillPickLists(bool selectDefaults)
{
    Connection &book = session().book();
    // Only new bills select each list's default entry. Otherwise the boxes are left with no
    // selection, for showStoredHeader's selectId to fill.
    const auto fill = [selectDefaults](QComboBox *box, const PickList &list) {
        box->clear();
        for (const PickItem &item : list.items)
            box->addItem(item.text, item.id);
        box->setCurrentIndex(selectDefaults && !list.items.isEmpty() ? list.defaultIndex : -1);
    };
    fill(m_depotBox, FillDepotBox(book, false));
    fill(m_employeeBox, FillEmployeeBox(book));
}

bool TFBasicBill::showStoredHeader(BillKind kind, const QString &number, bool savedBill)
{
    Connection &book = session().book();
    const std::optional<BillHeader> stored = LoadBillHeader(book, kind, number);
    if (!stored)
        return false;
    m_partnerId = stored->partnerId;
    m_partnerEdit->setText(BillPartnerName(book, kind, stored->partnerId));
    selectId(m_depotBox, stored->depotId);
    selectId(m_employeeBox, stored->employeeId);
    m_remarkEdit->setText(stored->remark);
    m_externalEdit->setText(stored->externalNumber);
    m_dueBox->setMoney(stored->due);
    m_paymentBox->setMoney(stored->payment);
    m_loadedDate = stored->date;
    // An invalid stored date shows as today.
    m_dateEdit->setDate(stored->date.isValid() ? stored->date.date() : now().date());
    if (savedBill) {
        if (stored->isChecked) {
            m_checkOperator = stored->checkOperator;
            // Only the first ten characters of the stored check date are kept for display and
            // printing.
            m_checkDate = stored->checkDate.left(10);
        }
        showAuditState(stored->isChecked);
        // An audited saved bill opens locked, and the link then offers to undo the audit.
        setLocked(stored->isChecked);
        m_auditLink->show();
    }
    return true;
}

void TFBasicBill::setDefaultPartner()
{
    if (const std::optional<PickItem> partner = DefaultBillPartner(session().book(), m_kind)) {
        m_partnerId = partner->id;
        m_partnerEdit->setText(partner->text);
    }
}

void TFBasicBill::showNumber(const QString &number)
{
    m_number = number;
    m_numberEdit->setText(number);
}

void TFBasicBill::prepareNextBill()
{
    // The partner, depot and employee stay as they were for the next bill; the other fields and
    // the number are renewed.
    clearHeaderFields();
    RunReported(m_ui, [this] { showNumber(NewBillNumber(session().book(), m_kind, now())); });
    openWorkingLines();
}

// ---------------------------------------------------------------------------------------------------
// Working lines

void TFBasicBill::openWorkingLines()
{
    // If the query or count fails, hasLines stays false and the window acts as if it has no lines.
    bool hasLines = false;
    RunReported(m_ui, [this, &hasLines] {
        const ListQuery lines = WorkingLinesQuery(m_number);
        m_grid->setQuery(lines.sql, lines.values, lines.order);
        hasLines = CountWorkingLines(session().book(), m_number) > 0;
    });
    // With no lines, edit, delete and print are hidden and save is disabled. reject reads the
    // visibility of actDelProd as whether the bill has lines.
    for (const char *name : {"actEditProd", "actDelProd", "actPrint"})
        action(QString::fromLatin1(name))->setVisible(hasLines);
    action(QStringLiteral("actSave"))->setEnabled(hasLines);
    updateLineActions();
}

void TFBasicBill::sumWorkingLines()
{
    RunReported(m_ui, [this] {
        const Money sum = SumWorkingLines(session().book(), m_number);
        m_dueBox->setMoney(sum);
        m_paymentBox->setMoney(sum);
    });
}

void TFBasicBill::updateLineActions()
{
    // current is true unless this window kind requires a current row and the grid has none.
    const bool current = !m_windowKind.lineActionsNeedCurrent || m_grid->currentRow() >= 0;
    action(QStringLiteral("actAddProd"))->setEnabled(!m_locked);
    action(QStringLiteral("actEditProd"))->setEnabled(!m_locked && current);
    action(QStringLiteral("actDelProd"))->setEnabled(!m_locked && current);
    if (m_windowKind.lineActionsNeedCurrent)
        action(QStringLiteral("actPrint"))->setEnabled(current);
}

// An edit of Price takes the new value as the price and the stored Amount; an edit of any other
// field takes the stored Price and the new value as the amount. For example, typing 3 into Amount
// on a row priced 2.5 sends price 2.5 and amount 3.
QVariantHash TFBasicBill::writeLineEdit(int row, const QString &field, const QVariant &value)
{
    const GridModel *model = m_grid->model();
    const bool isPrice = field.compare(QStringLiteral("Price"), Qt::CaseInsensitive) == 0;
    const QVariant price = isPrice ? value : model->value(row, QStringLiteral("Price"));
    const QVariant amount = isPrice ? model->value(row, QStringLiteral("Amount")) : value;
    const Money total = WriteWorkingLineEdit(session().book(),
                                             model->value(row, QStringLiteral("ID")).toInt(), price, amount);
    // The amounts follow the lines at once, as the grid's footer does.
    sumWorkingLines();
    return {{QStringLiteral("TotalPrice"), total.toDouble()}};
}

void TFBasicBill::addLines()
{
    if (m_locked)
        return;
    const int depot = selectedId(m_depotBox);
    // selectedId gives 0 when no depot is chosen, so windows that need a depot stop here and put
    // the focus on the box.
    if (m_windowKind.addNeedsDepot && depot <= 0) {
        m_ui.message(QStringLiteral("当前没有选中仓库，请先选择一个仓库。"), Prompt, MsgIcon::Information);
        m_depotBox->setFocus();
        return;
    }
    RunReported(m_ui, [this, depot] {
        // Purchase bills use the stock picker; every other kind uses the sale picker in the mode
        // that pickerModeOf gives.
        if (m_kind == BillKind::Purchase)
            RunStockTemp(session(), m_ui, this, m_number);
        else
            RunSaleTemp(session(), m_ui, this, pickerModeOf(m_kind), depot, m_number);
    });
    // The lines are reloaded and summed even when the picker failed, so the grid and amounts match
    // what the book holds.
    openWorkingLines();
    sumWorkingLines();
}

void TFBasicBill::editLine()
{
    if (m_grid->currentRow() < 0)
        return;
    const QString id = m_grid->currentValue(QStringLiteral("ID")).toString();
    // A current row with an empty ID, such as a row not yet written, is ignored.
    if (id.isEmpty())
        return;
    const int depot = selectedId(m_depotBox);
    RunReported(m_ui, [this, &id, depot] {
        if (m_kind == BillKind::Purchase)
            RunStockProd(session(), m_ui, this,
                         m_locked ? StockProdMode::ViewLocked : StockProdMode::EditWorking, id, depot);
        else
            RunSaleProd(session(), m_ui, this,
                        m_locked ? SaleProdMode::ViewLocked : SaleProdMode::EditWorking, id, depot);
    });
    // A locked bill's line was only viewed, so nothing needs refreshing or summing.
    if (m_locked)
        return;
    RunReported(m_ui, [this] { m_grid->refresh(); });
    sumWorkingLines();
}

void TFBasicBill::deleteLines()
{
    if (m_locked)
        return;
    QList<int> ids;
    for (int row : m_grid->selectedRows()) {
        const QVariant id = m_grid->model()->value(row, QStringLiteral("ID"));
        // Selected rows with a null ID are skipped; when none is left, nothing is deleted.
        if (!id.isNull())
            ids << id.toInt();
    }
    if (ids.isEmpty())
        return;
    RunReported(m_ui, [this, &ids] { DeleteWorkingLines(session().book(), ids); });
    openWorkingLines();
    sumWorkingLines();
}

// ---------------------------------------------------------------------------------------------------
// Header

int TFBasicBill::selectedId(const QComboBox *box)
{
    // 0 stands for no selection, which the save check and addLines treat as missing.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

void TFBasicBill::selectId(QComboBox *box, int id)
{
    // An ID not in the box gives findData -1, which clears the selection.
    box->setCurrentIndex(box->findData(id));
}

BillHeader TFBasicBill::header() const
{
    BillHeader h;
    h.id = m_number;
    const QDate day = m_dateEdit->date();
    // A bill loaded with a time of 14:30 and saved with the same day keeps 14:30. Once the day is
    // changed, or the bill is new, the time is midnight.
    h.date =
        m_loadedDate.isValid() && m_loadedDate.date() == day ? m_loadedDate : QDateTime(day, QTime(0, 0));
    h.depotId = selectedId(m_depotBox);
    // Only a chosen partner is saved: a name typed into the sale window's field is not one.
    h.partnerId = m_partnerEdit->text().trimmed().isEmpty() ? 0 : m_partnerId;
    h.employeeId = selectedId(m_employeeBox);
    h.due = m_dueBox->money();
    h.payment = m_paymentBox->money();
    h.externalNumber = m_externalEdit->text();
    h.remark = m_remarkEdit->text();
    return h;
}

void TFBasicBill::choosePartner()
{
    // Purchase kinds pick from suppliers, all others from clients.
    const PartnerKind kind =
        billKindInfo(m_kind).isPurchaseKind() ? PartnerKind::Supplier : PartnerKind::Client;
    const std::optional<PickedPartner> picked = PickPartner(session(), m_ui, kind, this);
    // Cancelling the picker clears the partner, so a stale ID cannot be saved with an empty name.
    if (!picked) {
        m_partnerId = 0;
        m_partnerEdit->clear();
        m_ui.warn(QStringLiteral("当前选择没有选中任何内容"));
        return;
    }
    m_partnerId = picked->id;
    m_partnerEdit->setText(picked->name);
}

// ---------------------------------------------------------------------------------------------------
// Audit

void TFBasicBill::showAuditState(bool audited)
{
    m_auditLink->setText(audited ? AuditedText : NotAuditedText);
    m_auditLink->setStyleSheet(audited ? QStringLiteral("color: #008000; font-weight: bold;")
                                       : QStringLiteral("color: palette(link); text-decoration: underline;"));
}

void TFBasicBill::setLocked(bool locked)
{
    m_locked = locked;
    if (m_lineColumns.price >= 0 && m_lineColumns.amount >= 0 && m_lineColumns.totalPrice >= 0)
        m_grid->model()->setEditable(!locked);
    updateLineActions();
}

void TFBasicBill::toggleAudit()
{
    if (!isSavedMode())
        return;
    // m_locked stands for the audited state: showStoredHeader and this method always set both
    // together.
    const bool audited = m_locked;
    const QString question =
        audited ? QStringLiteral("真的要取消审核吗？取消审核后的单据可以进行删除,修改等操作.")
                : QStringLiteral("真的要进行审核吗,审核后的单据不能进行删除,修改等操作？");
    if (!m_ui.askOkCancel(question, Prompt, MsgIcon::Question))
        return;
    AuditStamp stamp;
    // When SetBillAudited throws, the display, the lock and the stamp are left unchanged.
    if (!RunReported(m_ui, [&] { stamp = SetBillAudited(session(), m_kind, m_number, !audited); }))
        return;
    m_checkOperator = stamp.operatorName;
    m_checkDate = stamp.date;
    showAuditState(!audited);
    setLocked(!audited);
}

// ---------------------------------------------------------------------------------------------------
// Saving and closing

void TFBasicBill::focusProblemField(const BillHeader &header)
{
    // Focus goes to the first missing field in the order partner, depot, employee; the grid gets
    // it when the header is complete.
    QWidget *field = m_grid->tableView();
    if (header.partnerId <= 0)
        field = m_partnerEdit;
    else if (header.depotId <= 0)
        field = m_depotBox;
    else if (header.employeeId <= 0)
        field = m_employeeBox;
    field->setFocus();
}

std::optional<ReturnedSaleChoice> TFBasicBill::askReturnedSale()
{
    // No is the default answer, so pressing Enter keeps the source bill and marks it audited.
    switch (m_ui.askYesNoCancel(returnedSaleQuestion(), Prompt, MsgIcon::Question, Answer::No)) {
    case Answer::Cancel:
        return std::nullopt;
    case Answer::No:
        return ReturnedSaleChoice::MarkSaleAudited;
    case Answer::Yes:
        break;
    }
    // Yes needs a second confirmation; declining it saves while keeping the source bill, rather
    // than cancelling.
    return m_ui.askOkCancel(QStringLiteral("真的要进行删除操作吗，此操作不可恢复！"), Prompt,
                            MsgIcon::Question)
               ? ReturnedSaleChoice::DeleteSale
               : ReturnedSaleChoice::KeepSale;
}

// Refusal and UserError are reported, and false is returned; any other exception is not caught
// here.
bool TFBasicBill::runSave(const std::function<void()> &save)
{
    try {
        save();
        return true;
    } catch (const Refusal &refusal) {
        ShowFailure(m_ui, refusal);
    } catch (const UserError &failure) {
        // Nothing of the save is kept: the bill and its lines are still here to save again.
        ShowFailure(m_ui, failure, QStringLiteral("单据没有保存："));
    }
    return false;
}

bool TFBasicBill::save()
{
    // An audited saved bill cannot change, so save only closes the window; so does a mode that is
    // neither new nor saved.
    if (isSavedMode() && m_locked) {
        accept();
        return true;
    }
    if (!isNewMode() && !isSavedMode()) {
        accept();
        return true;
    }
    const BillHeader h = header();
    QString problem;
    // A failed check is reported and stops the save; a non-empty problem text is shown and the
    // focus moves to the field concerned.
    if (!RunReported(m_ui, [&] { problem = CheckBillForSave(session().book(), m_kind, h); }))
        return false;
    if (!problem.isEmpty()) {
        m_ui.warn(problem);
        focusProblemField(h);
        return false;
    }
    // An edited saved bill closes after its save; a new bill keeps the window open for the next
    // one.
    if (isSavedMode()) {
        if (!runSave([&] { SaveEditedBill(session(), m_kind, h); }))
            return false;
        ShowNotice(QStringLiteral("当前单据成功修改并保存!"), notice::Success);
        accept();
        return true;
    }
    std::optional<ReturnedSaleChoice> choice;
    if (m_returnOfSale) {
        // Cancel on the return question aborts the save and keeps the window as it is.
        choice = askReturnedSale();
        if (!choice)
            return false;
    }
    QString savedNumber;
    const bool saved = runSave([&] {
        if (choice)
            SaveReturnFromSale(session(), h, m_sourceNumber, *choice, &savedNumber);
        else
            SaveNewBill(session(), m_kind, h, &savedNumber);
    });
    if (!saved)
        return false;
    // The sale has had its answer; further returns saved in this window are returns of their own.
    m_returnOfSale = false;
    // Another desk saved a bill under this window's number first: the user learns the number it got.
    ShowNotice(
        savedNumber.isEmpty() || savedNumber == h.id
            ? QStringLiteral("当前单据已经成功保存!")
            : QStringLiteral("单据号 %1 已被其他用户使用，当前单据已保存为 %2。").arg(h.id, savedNumber),
        notice::Success);
    // After a new bill is saved, the window moves to a fresh number with empty lines.
    prepareNextBill();
    return true;
}

void TFBasicBill::reject()
{
    // Only new bills that have lines (shown by the visibility of actDelProd) ask about saving
    // before closing.
    if (isNewMode() && action(QStringLiteral("actDelProd"))->isVisible()) {
        switch (m_ui.askYesNoCancel(QStringLiteral("当前单据没有保存是否要保存？"), QString(),
                                    MsgIcon::Question)) {
        case Answer::Cancel:
            return;
        case Answer::Yes:
            // A save that is refused keeps the window open with the bill as it is.
            if (!save())
                return;
            break;
        case Answer::No:
            break;
        }
    }
    TFbaseDialog::reject();
}

// ---------------------------------------------------------------------------------------------------
// Printing

BillPrintHeader TFBasicBill::printHeader() const
{
    BillPrintHeader h;
    h.partner = m_partnerEdit->text();
    h.depot = m_depotBox->currentText();
    h.billDate = QDateTime(m_dateEdit->date(), QTime(0, 0));
    h.due = m_dueBox->money();
    h.payment = m_paymentBox->money();
    // The operator fills Employee and the employee Operator: the templates read them so.
    h.operatorName = session().values.operatorName;
    h.employee = m_employeeBox->currentText();
    h.partnerBillId = m_externalEdit->text();
    h.billId = m_number;
    h.audited = m_locked;
    h.checkOperator = m_checkOperator;
    h.checkDate = m_checkDate;
    h.remark = m_remarkEdit->text();
    // Client details are loaded for sale-side kinds only, and only when a partner ID is set.
    if (!billKindInfo(m_kind).isPurchaseKind() && m_partnerId > 0)
        h.client = LoadBillPrintClient(session().book(), m_partnerId);
    return h;
}

void TFBasicBill::print(PrintMode mode)
{
    ReportDataSets data;
    // If building the print data fails, the failure is reported and nothing is printed. The
    // template path is the report folder plus the template file of the bill kind.
    if (!RunReported(m_ui, [&] { data = BillPrintData(session().book(), m_kind, printHeader()); }))
        return;
    PrintWithTemplate(session(), m_ui, data, session().reportDir() + BillTemplateFile(m_kind), mode, this,
                      m_printRunner);
}

} // namespace quorlin
