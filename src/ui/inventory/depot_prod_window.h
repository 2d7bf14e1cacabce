#pragma once

#include "bills/line_editor_modes.h"
#include "data/money.h"
#include "gridviews/browse_window.h"

#include <QStringList>
#include <functional>
#include <optional>

class QActionGroup;
class QComboBox;
class QMenu;
class QSplitter;
class QTabBar;

namespace quorlin {

class CategoryTreePanel;
class Interaction;
class Session;

// Opens the outgoing line editor: mode, variant (or row) ID, depot and the unit cost of the chosen stock
// row. The windows use RunSaleProd; tests put a recorder in its place.
using SaleProdRunner =
    std::function<bool(SaleProdMode mode, const QString &id, int depotId, std::optional<Money> stockCost)>;

// Stock on hand "仓库商品总汇" (tag 120): the depot list "仓库名称" ("全部仓库" first, then the depots by
// name; the window opens on the first depot), the category pane (read-only, with its counts) on the left
// and the stock rows of the depot and the focused category's branch on the right, as a table
// ("表格方式") or as cards with pictures ("图片方式"), grid key DEPOTPRODUCT. A keyword search narrows the
// list of the depot and category; a change of depot or category drops the keyword. Rows whose stock is
// not above 0 read in red in the table.
//
// Actions (actionTable(), rights in depotprodtags): actViewAll "显示全部", actRefresh "刷新", actFilter
//   "高级查询", actInfo "查看信息" (also a double click: the outgoing line editor, read-only), the menu
//   "打印" (the templates of 仓库汇总; printing asks 1003, designing and configuring 1008), actExportExcel
//   "导出", the menu "设置" with actSetGrid and actSetSeach, actClose "退出"; in the pop-up menu also
//   "高级功能" with actDepotModify "成本及库存修改" (the adjustment dialog TFDepotModify for the current
//   row, only with one depot chosen), actCanDel "开启删除功能" and
//   actCloseDel "关闭删除功能", the menu "排序" and actDelRecord "删除记录" (Ctrl+Delete), shown only while
//   the delete function is on.
//
// When the operator may not see costs (HideCost) the list reads neither cost nor value, and the grid,
// the cards, the prints and the exports have no such column.
//
// The outgoing picker derives from this window: it fixes the depot (fixDepot) and replaces showInfo.
class TFDepotProd : public TFBrowseBase
{
    Q_OBJECT
public:
    TFDepotProd(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFDepotProd() override;

    static QString caption();

    QComboBox *depotBox() const { return m_depotBox; }
    CategoryTreePanel *categoryPanel() const { return m_panel; }
    QSplitter *splitter() const { return m_splitter; }
    QTabBar *viewTabs() const { return m_viewTabs; }
    QMenu *orderMenu() const { return m_orderMenu; }
    QMenu *printMenu() const { return m_printMenu; }
    QMenu *popupMenu() const { return m_popup; }

    // FDepotID: the chosen depot, 0 for every depot.
    int depotId() const { return m_depotId; }
    int listedCategory() const { return m_categoryId; }
    QString listedSearch() const { return m_searchText; }
    bool picturesRead() const { return m_picturesRead; }
    // SelectedVariantIDs: the variants of the selected rows, in list order (the current row when none is
    // selected).
    QStringList selectedVariantIds() const;
    // Whether a list row reads in red: its stock is not above 0.
    bool isOutOfStockRow(int row) const;

    void setSaleProdRunner(SaleProdRunner runner) { m_saleProdRunner = std::move(runner); }

public slots:
    // The depot of an entry of the depot list.
    void chooseDepot(int index);
    void showCategory(int categoryId);
    // 查询 / Enter: the trimmed box text over the depot's and category's list (blank: no keyword).
    void searchStock();
    // Reloads the list with its depot, category and keyword, keeping the current row.
    void reloadList();
    // 刷新: the same list again, on the row that was current.
    void refreshStock();
    // 显示全部: every product of the depot; the pane keeps its focus.
    void showAll();
    void setPictureView(bool pictures);
    // 开启删除功能 / 关闭删除功能 without their rights check.
    void setDeleteEnabled(bool enabled);
    // 删除记录: the question, then the current stock row is deleted and logged.
    void deleteCurrentRow();
    // 成本及库存修改 without its rights check: refused for every depot, else the adjustment dialog for the
    // current row.
    void modifyStock();

protected:
    // The picker's depot: listed, shown in the depot list, which cannot be changed.
    void fixDepot(int depotId);
    // 查看信息 and a double click on a row.
    virtual void showInfo();
    // The runner of the outgoing line editor.
    bool runSaleProd(SaleProdMode mode, const QString &id, std::optional<Money> stockCost);
    // After the user chose another depot and the list followed it.
    virtual void depotChanged() {}
    // After a stock row was changed here and the user wants to see it: the list is read again.
    virtual void stockRowsChanged();
    // The unit cost of the current row (nothing when hidden or no row is current).
    std::optional<Money> currentCost() const;
    // The variant of the current stock row; empty when the list is closed or no row is current.
    QString currentVariant() const;
    // For actions that work on one depot: false, after saying "此操作必须针对某一仓库，请先选择仓库！", while
    // 全部仓库 is chosen.
    bool requireDepot();

    QString listOrder() const override;
    void showEvent(QShowEvent *event) override;

private:
    QList<BrowseAction> actionTable();
    void buildActions();
    void buildDepotBox();
    void buildPopupMenu();
    void fillOrderMenu();
    void chooseOrder(int viewcfgId);

    CategoryTreePanel *m_panel;
    QSplitter *m_splitter;
    QComboBox *m_depotBox = nullptr;
    QTabBar *m_viewTabs = nullptr;
    QMenu *m_orderMenu = nullptr;
    QMenu *m_printMenu = nullptr;
    QMenu *m_popup = nullptr;
    QActionGroup *m_orderGroup = nullptr;
    SaleProdRunner m_saleProdRunner;
    int m_depotId = 0;
    int m_categoryId = 0;
    QString m_searchText;
    QString m_order;
    bool m_depotFixed = false;
    bool m_picturesRead = false;
    bool m_shown = false;
    bool m_printMenuBuilt = false;
};

} // namespace quorlin
