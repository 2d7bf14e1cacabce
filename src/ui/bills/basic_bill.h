#pragma once

#include "base/base_window.h"
#include "bills/bill_service.h"
#include "data/bill_kinds.h"
#include "gridviews/data_grid.h"
#include "printing/bill_print_record.h"
#include "printing/print_with_template.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorlin {

class Interaction;
class MoneyBox;

// The modes a bill window is opened in (the numbers its callers pass).
namespace billmode {
inline constexpr int New = 1;               // a new bill of the window's first kind
inline constexpr int Saved = 2;             // a saved bill of the first kind
inline constexpr int NewReturn = 3;         // a new return
inline constexpr int SavedReturn = 4;       // a saved return
inline constexpr int ReturnOfPurchase = 20; // a new purchase return filled from a saved purchase bill
inline constexpr int ReturnOfSale = 21;     // a new customer return filled from a saved sale
inline constexpr int CopyOfPurchase = 40;   // a new bill filled from a saved purchase bill
inline constexpr int CopyOfSale = 41;       // a new sale filled from a saved sale
} // namespace billmode

// A new bill filled from a saved one: which bill it is read from and what it becomes.
struct BillPrefill
{
    int mode;
    BillKind source;
    BillKind target;
    bool keepsHeader; // partner, depot, employee and amounts come from the source bill
    QString remark;   // the new bill's remark (when the header is kept)
    QString title;
    bool returnOfSale; // saving it asks what becomes of the sale
};

// What tells the purchase window from the sale window.
struct BillWindowKind
{
    QString caption;   // the window's caption, also the key of its place
    BillKind bill;     // modes 1 and 2
    BillKind returned; // modes 3 and 4
    QString billTitle; // the title of modes 1 and 2
    QString newReturnTitle;
    QString savedReturnTitle;
    QString partnerLabel;
    QString depotLabel;
    QString dateLabel;
    QString dueLabel;
    QString paymentLabel;
    bool partnerTyped;           // the name field takes typing (only the chosen partner is saved)
    bool addNeedsDepot;          // "添加商品(&O)" first asks for a depot
    bool lineActionsNeedCurrent; // edit, delete and print only while the grid has a current line
    QList<BillPrefill> prefills;
};

// The base of the bill windows (TFStock, TFSale): one bill header and its working lines. A caller gives
// the source bill (modes 2, 4, 20, 21, 40, 41) and then the mode, which opens the bill; the window is
// then run modally. A new bill stays open after each save and continues with the next number; a saved
// bill closes after its save. Every save is one service call, done whole or not at all.
class TFBasicBill : public TFbaseDialog
{
    Q_OBJECT
public:
    ~TFBasicBill() override;

    // The saved bill a mode other than 1 and 3 shows or starts from, and the depot it was posted to.
    void setSourceBill(const QString &billNumber, int depotId = 0);
    // Opens the bill of the mode. The prefilled modes turn into 1 or 3.
    void setMode(int mode);
    int mode() const { return m_mode; }
    BillKind kind() const { return m_kind; }
    QString billNumber() const { return m_number; }
    QString title() const;
    bool isLocked() const { return m_locked; }
    bool isReturnOfSale() const { return m_returnOfSale; }
    const BillWindowKind &windowKind() const { return m_windowKind; }
    // The header as the fields show it now.
    BillHeader header() const;

    // The fields.
    QLineEdit *numberEdit() const { return m_numberEdit; }
    QLineEdit *partnerEdit() const { return m_partnerEdit; }
    QToolButton *partnerButton() const { return m_partnerButton; }
    QComboBox *depotBox() const { return m_depotBox; }
    QDateEdit *dateEdit() const { return m_dateEdit; }
    MoneyBox *dueBox() const { return m_dueBox; }
    MoneyBox *paymentBox() const { return m_paymentBox; }
    QComboBox *employeeBox() const { return m_employeeBox; }
    QLineEdit *externalEdit() const { return m_externalEdit; }
    QLineEdit *remarkEdit() const { return m_remarkEdit; }
    QPushButton *auditLink() const { return m_auditLink; }
    DataGrid *grid() const { return m_grid; }
    // actSave, actExit, actPrint, actSetPrint, actAddProd, actEditProd, actDelProd.
    QAction *action(const QString &name) const;
    // The button of an action.
    QAbstractButton *button(const QString &actionName) const;

    // The audit operator and date the window shows and prints.
    QString checkOperator() const { return m_checkOperator; }
    QString checkDate() const { return m_checkDate; }

    // Tests replace the designer and the clock.
    void setPrintRunner(PrintRunner runner) { m_printRunner = std::move(runner); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The window's commands.
    bool save();                // "保存(&S)": true when the bill was saved or the window closes
    void choosePartner();       // the button of the name field
    void toggleAudit();         // the audit link
    void addLines();            // "添加商品(&O)"
    void editLine();            // "修改商品(&E)", a double click
    void deleteLines();         // "删除商品(&D)"
    void print(PrintMode mode); // "打印单据(&P)", "设置打印"
    // What is printed now: the window's header record and the working lines.
    BillPrintHeader printHeader() const;

    // "退出(&C)", Esc and the window's close button: a new bill with lines asks whether to save it.
    void reject() override;

protected:
    TFBasicBill(Session &session, Interaction &ui, BillWindowKind kind, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void buildGrid();
    void buildActions();
    void buildLayout();
    void setTabOrderAndEnter();

    bool isNewMode() const;
    bool isSavedMode() const;
    QDateTime now() const { return m_now(); }
    void resetState();
    void openNew(BillKind kind);
    void openSaved(BillKind kind);
    void openPrefilled(const BillPrefill &prefill);
    void clearHeaderFields();
    void fillPickLists(bool selectDefaults);
    bool showStoredHeader(BillKind kind, const QString &number, bool showAudit);
    void setDefaultPartner();
    void showNumber(const QString &number);
    void prepareNextBill();
    void openWorkingLines();
    void sumWorkingLines();
    void updateLineActions();
    void showAuditState(bool audited);
    void setLocked(bool locked);
    std::optional<ReturnedSaleChoice> askReturnedSale();
    bool runSave(const std::function<void()> &save);
    QVariantHash writeLineEdit(int row, const QString &field, const QVariant &value);
    void focusProblemField(const BillHeader &header);
    static void selectId(QComboBox *box, int id);
    static int selectedId(const QComboBox *box);

    Interaction &m_ui;
    BillWindowKind m_windowKind;
    PrintRunner m_printRunner;
    std::function<QDateTime()> m_now;

    int m_mode = 0;
    BillKind m_kind;
    QString m_number;
    QString m_sourceNumber;
    int m_sourceDepot = 0;
    int m_partnerId = 0;
    QDateTime m_loadedDate; // the stored date and time of a saved bill
    bool m_locked = false;
    bool m_returnOfSale = false;
    QString m_checkOperator;
    QString m_checkDate;
    BillGridColumns m_lineColumns;

    QLabel *m_title = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QLineEdit *m_partnerEdit = nullptr;
    QToolButton *m_partnerButton = nullptr;
    QComboBox *m_depotBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    MoneyBox *m_dueBox = nullptr;
    MoneyBox *m_paymentBox = nullptr;
    QComboBox *m_employeeBox = nullptr;
    QLineEdit *m_externalEdit = nullptr;
    QLineEdit *m_remarkEdit = nullptr;
    QPushButton *m_auditLink = nullptr;
    QList<QLabel *> m_labels;
    DataGrid *m_grid = nullptr;
    QList<QAction *> m_actions;
    QList<QAbstractButton *> m_buttons;
    QToolButton *m_printButton = nullptr;
};

} // namespace quorlin
