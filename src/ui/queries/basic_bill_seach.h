#pragma once

#include "bills/line_editor_modes.h"
#include "data/right_tags.h"
#include "gridviews/browse_window.h"
#include "queries/bill_list_queries.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;

namespace quorlin {

class DataGrid;
class DateBox;

// Which bill window a list opens.
enum class BillWindowChoice { Stock, Sale };

// What tells the four bill lists apart, as data.
struct BillListWindowKind
{
    BillKind kind;
    const char *objectName; // "TFStockList"
    const char16_t *caption;
    int windowTag;
    BillListRightsTags rights;
    BillWindowChoice window; // 查看单据, 整单退货, 复制成…单 of the list's own kind
    int viewMode;            // 查看单据: 2 or 4
    int backMode;            // 整单退货: 20 or 21; 0 hides it
    bool backRefusedWhenAudited;
    int copyMode;        // 复制成采购单 / 复制成销售单 in the list's own window; 0: none
    int copySaleMode;    // a purchase bill copied into the sale window; 0: none
    bool lineEditorSale; // the line dialog: the outgoing one (sale kinds) or the purchase one
    int lineMode;        // 15, 13, 14 or 16
    // Printing: a template menu of two print kinds, or the two fixed templates.
    const char *billPrintKind = nullptr; // null: fixed templates
    const char *productPrintKind = nullptr;
    const char *billTemplate = nullptr;
    const char *productTemplate = nullptr;
    QStringList (*billAliases)() = nullptr;
    QStringList (*lineAliases)() = nullptr;
};

// Opens a bill window modally: which window, its mode, the bill and its depot. The lists open TFStock
// and TFSale; tests put a recorder in its place.
using BillWindowRunner =
    std::function<void(BillWindowChoice window, int mode, const QString &bill, int depot)>;
// Opens a line dialog read-only: outgoing (true) or purchase, the mode, the line's ID and the bill's depot.
using LineEditorRunner = std::function<void(bool sale, int mode, const QString &lineId, int depot)>;

// The base of the four bill lists (TFStockList, TFSaleList, TFSaleBackList, TFStockBackList): two tabs,
// "按单据显示" with the bill list over the lines of the current bill, and "按商品显示" with the line list
// over the bill of the current line, each pair in a splitter; a toolbar of actions and a second one with
// the date range, the keyword box and "查询". The window opens empty (dates from the first of the month
// to today) until 查询 or 显示全部.
//
// Every action asks its right first (显示全部, 详细查询, 刷新 and 退出 ask none). 查看单据 and a double
// click on a bill open it in its bill window; 整单退货 and the copies open a bill window prefilled from
// it; 删除单据 asks, then deletes the bill whole (refused for an audited bill). Lines open read-only in
// their line dialog. After a bill window closes the list is read again, on the row it was on.
//
// Printing (the grid's filter and order included: what is printed is what the grid shows): the purchase
// and sale lists have a template menu whose print kind follows the tab; the return lists print their
// fixed templates.
class TFBasicBillSeach : public TFBrowseBase
{
    Q_OBJECT
public:
    TFBasicBillSeach(Session &session, Interaction &ui, const BillListWindowKind &kind,
                     QWidget *parent = nullptr);
    ~TFBasicBillSeach() override;

    const BillListWindowKind &listKind() const { return m_kind; }
    BillKind billKind() const { return m_kind.kind; }

    QTabWidget *tabs() const { return m_tabs; }
    BillListTab currentTab() const;
    // By bill: the bill list and the lines of its current bill.
    DataGrid *billGrid() const;
    DataGrid *linesGrid() const { return m_linesGrid; }
    // By product: the line list and the bill of its current line.
    DataGrid *lineListGrid() const { return m_lineListGrid; }
    DataGrid *lineBillGrid() const { return m_lineBillGrid; }
    // The main grid of the active tab (bill list or line list).
    DataGrid *activeGrid() const;
    QSplitter *billSplitter() const { return m_billSplitter; }
    QSplitter *productSplitter() const { return m_productSplitter; }

    DateBox *startDate() const { return m_startDate; }
    DateBox *endDate() const { return m_endDate; }
    QLineEdit *keywordBox() const { return m_keywordBox; }
    QLabel *keywordLabel() const { return m_keywordLabel; }
    QPushButton *queryButton() const { return m_queryButton; }
    QMenu *printMenu() const { return m_printMenu; }
    QMenu *billPopup() const { return m_billPopup; }
    QMenu *lineBillPopup() const { return m_lineBillPopup; }
    // FPrintKind: the print kind of the active tab (empty in the lists with fixed templates).
    QString printKind() const;

    void setBillWindowRunner(BillWindowRunner runner) { m_billRunner = std::move(runner); }
    void setLineEditorRunner(LineEditorRunner runner) { m_lineRunner = std::move(runner); }

public slots:
    // 查询: the active tab's list from the date boxes and the keyword.
    void searchBills();
    // 显示全部: every bill in the bill list, the keyword box emptied.
    void showAllBills();
    // 刷新: the active tab's list read again, on the row that was current.
    void refreshBills();
    // The open lists read again on their current rows, with their details (after a bill window).
    void refreshList() override;
    // 详细查询: the filter builder of the active tab's main grid.
    void openFilter();
    void viewBill();       // 查看单据: the current bill of the bill list
    void viewLineBill();   // the bill below the line list
    void returnBill();     // 整单退货
    void copyBill();       // 复制成采购单 / 复制成销售单 (own kind)
    void copyToSale();     // 复制成销售单 from the purchase list
    void deleteBill();     // 删除单据: the current bill of the bill list
    void deleteLineBill(); // 删除单据 below the line list
    // A line's double click: the line dialog, read-only.
    void viewLine(DataGrid *grid);
    // 打印 / 设置打印 of the fixed templates, on the active tab.
    void printFixed(PrintMode mode);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<BrowseAction> actionTable();
    void buildDateBar();
    void buildTabs();
    void buildPopups();
    DataGrid *makeGrid(const QString &objectName, const QString &key, const QStringList &fields,
                       const QStringList &kept);
    void tabChanged();
    void buildPrintMenu();
    void printFromMenu(const QString &templatePath, PrintMode mode);
    // Opens a statement in a grid; a database error is shown and leaves the grid empty.
    bool openIn(DataGrid *grid, const ListQuery &list);
    void showLinesOfBill();
    void showBillOfLine();
    // The bill (number and depot) under the bill list, or below the line list.
    struct BillRef
    {
        QString number;
        int depot = 0;
        bool isEmpty() const { return number.isEmpty(); }
    };
    BillRef currentBill(DataGrid *grid) const;
    void openBillWindow(BillWindowChoice window, int mode, const BillRef &bill);
    void deleteFrom(DataGrid *bills);

    BillListWindowKind m_kind;
    BillListKeys m_keys;
    QTabWidget *m_tabs = nullptr;
    QSplitter *m_billSplitter = nullptr;
    QSplitter *m_productSplitter = nullptr;
    DataGrid *m_linesGrid = nullptr;
    DataGrid *m_lineListGrid = nullptr;
    DataGrid *m_lineBillGrid = nullptr;
    DateBox *m_startDate = nullptr;
    DateBox *m_endDate = nullptr;
    QLabel *m_keywordLabel = nullptr;
    QLineEdit *m_keywordBox = nullptr;
    QPushButton *m_queryButton = nullptr;
    QMenu *m_printMenu = nullptr;
    QMenu *m_billPopup = nullptr;
    QMenu *m_lineBillPopup = nullptr;
    BillWindowRunner m_billRunner;
    LineEditorRunner m_lineRunner;
    bool m_shown = false;
};

} // namespace quorlin
