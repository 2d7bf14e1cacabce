#pragma once

#include "basic/products.h"
#include "gridviews/browse_window.h"

#include <QStringList>

class QActionGroup;
class QMenu;
class QSplitter;

namespace quorlin {

class CategoryTreePanel;
class Interaction;
class Session;

// The product list "商品" (tag 110): the category pane on the left, the products of the focused
// category (or of a keyword search over all products) on the right, in the table view or the picture
// view of grid key PRODUCT.
//
// Actions (actionTable(), rights tags in producttags): actInsert "添加" (no check), actEdit "编辑" (also a
//   double-click on a row), actDelete "删除", actAdvDelete "高级删除" (the right of 删除), actRefresh
//   "刷新", actExportExcel "导出", actLoad "导入", the menu "排序" (the key's sort fields), the menu
//   "显示方式" with actTableView "表格方式" and actCardView "图片方式", actPrint "打印" (its arrow: the
//   template menu), the menu "设置" with actSetGrid "设置表格", actSetSeach "设置查询" and actSetPrint
//   "设置打印", actExit "退出". The category actions are the pane's.
//
// The list is the key's product list: each product once, however many categories of the focused
// branch it is filed in. The table view reads no pictures (a list of many thousand products opens as
// fast as one of text), the picture view reads them. Products saved from the product dialog stay in
// the list until the next change of category or search, even when they do not match it.
//
// Dragging the selected rows of the table onto a category files them there (after a question), and
// deleting refuses, naming them, every selected product that is in use.
class TFProduct : public TFBrowseBase
{
    Q_OBJECT
public:
    TFProduct(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFProduct() override;

    static QString caption();

    CategoryTreePanel *categoryPanel() const { return m_panel; }
    QSplitter *splitter() const { return m_splitter; }
    QMenu *orderMenu() const { return m_orderMenu; }
    QMenu *printMenu() const { return m_printMenu; }

    // SelectedProductIDs: the IDs of the selected rows (the current row when none is selected).
    QStringList selectedProductIds() const;
    // The category the list shows (0: every product), and the search text of the list (empty: none).
    int listedCategory() const { return m_categoryId; }
    QString listedSearch() const { return m_searchText; }
    bool picturesRead() const { return m_picturesRead; }

public slots:
    // 查询 / Enter: every product matching the trimmed box text (the category pane goes to its root).
    void searchProducts();
    // Lists the products of a category and its branch.
    void showCategory(int categoryId);
    // Reloads the list with its current category or search, keeping the current row.
    void reloadList();
    // "添加" and "编辑": the product dialog for a new product or, for the current row, to edit it.
    void addProduct();
    void editProduct();
    // "删除" and "高级删除" of the selected products.
    void deleteProducts();
    void advancedDeleteProducts();
    // The selected products dropped onto a category.
    void moveSelectedProductsTo(int categoryId);
    // 表格方式 / 图片方式.
    void setPictureView(bool pictures);

protected:
    // A double click or Enter on a product (table or picture view): edits it (the rights of 编辑
    // first). The purchase picker opens its line editor instead.
    virtual void productActivated();
    QString baseSelect() const override;
    QString listOrder() const override;
    void showEvent(QShowEvent *event) override;

private:
    QList<BrowseAction> actionTable();
    // The actions of the table, the order and view menus' groups, the print button's template menu.
    void buildActions();
    // Fills the template menu; once, when the window is first shown.
    void buildPrintMenu();
    // "导入": the backup advice, then the import window for PRODUCT.
    void importProducts();
    void fillOrderMenu();
    void chooseOrder(int viewcfgId);
    // Opens the product dialog in a mode; returns the products it saved.
    QStringList runProductDialog(ProductDialogMode mode, const QString &productId);
    void afterProductsSaved(const QStringList &saved, const QString &editedId = {});
    void hidePictureColumns();
    // Runs work that may fail in the database or be refused; shows why. True when it ran through.
    bool runGuardedWork(const std::function<void()> &work);

    CategoryTreePanel *m_panel;
    QSplitter *m_splitter;
    QMenu *m_orderMenu = nullptr;
    QMenu *m_printMenu = nullptr;
    QActionGroup *m_orderGroup = nullptr;
    int m_categoryId = 0;
    QString m_searchText;
    // Products saved or moved here that the list shows whatever its category or search.
    QStringList m_keptIds;
    QString m_order;
    bool m_picturesRead = false;
    bool m_shown = false;
    bool m_printMenuBuilt = false;
};

} // namespace quorlin
