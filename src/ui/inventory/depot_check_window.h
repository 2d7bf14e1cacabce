#pragma once

#include "inventory/depot_prod_window.h"

#include <QList>

class QAction;
class QLabel;
class QToolBar;

namespace quorlin {

class DataGrid;

// The stock count "仓库盘点" (tag 121, titled "库存盘点"): stock on hand with everything it offers at
// the left, and at the right the operating instructions, the count toolbar and the count list (grid key
// DEPOTCHECKTEMP): the count lines of the chosen depot whose variant the stock list holds, each beside
// its stock row with the difference in quantity and value.
//
// 查看信息 and a double click on a stock row add a count line for it (the line editor in its count mode;
// refused for every depot). Count toolbar: actCChange "修改库存" (the counted quantities of the lines the
// count list shows become the depot's quantities, in one go; refused for every depot; then
// "库存修改完毕！" and the question whether to delete those lines), actCEdit "编辑" (also a double click
// on a count line), actCDel "删除" (the selected lines, without a question), actCSetGrid "设置表格",
// actCRefresh "刷新" (the count list read again) and actCExit "退出". 修改库存, 编辑 and 删除 are enabled
// while a count line is current. The count list is read when the window is shown, on a change of depot
// and after every change made here.
class TFDepotCheck : public TFDepotProd
{
    Q_OBJECT
public:
    TFDepotCheck(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFDepotCheck() override;

    static QString caption();
    static QString instructions();

    DataGrid *countGrid() const { return m_countGrid; }
    QToolBar *countToolBar() const { return m_countBar; }
    QLabel *instructionLabel() const { return m_instructions; }
    QAction *countAction(const QString &name) const;
    // The count lines the list shows (DCID), in list order.
    QList<int> shownCountLines() const;

public slots:
    // Reads the count list again for the chosen depot and the listed category, on the line that was
    // current.
    void rebuildCountList();
    // "修改库存".
    void applyCounts();
    // "编辑".
    void editCountLine();
    // "删除".
    void deleteCountLines();

protected:
    // Adds a count line for the current stock row.
    void showInfo() override;
    void depotChanged() override;
    void stockRowsChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildCountPane();
    void buildCountColumns();
    void updateCountActions();
    bool selectCountLine(int countLineId);

    DataGrid *m_countGrid = nullptr;
    QToolBar *m_countBar = nullptr;
    QLabel *m_instructions = nullptr;
    QList<QAction *> m_countActions;
    bool m_countShown = false;
};

} // namespace quorlin
