#pragma once

#include "base/base_window.h"
#include "gridviews/grid_config.h"

#include <QList>

class QAction;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

namespace quorlin {

class Interaction;
class Session;

// The column settings dialog "设置窗口": one tick per field of a grid key for one VIEWCFG flag.
//   Grid       "表格设置"     IsDisplay  "是否隐藏" (ticked = the column is hidden)
//   Search     "查找设置"     IsSeach    "是否查找" (ticked = the keyword search uses the field)
//   AddSimilar "添加类似设置" IsAgain    "是否保留" (ticked = "保存并新增类似" carries the value over)
// A tick is written when the user moves to another row or presses "保存" (which also closes);
// "退出" closes and drops a tick still pending on the current row. "全选" and "清空" set the flag on
// every row of the key (also rows the dialog does not offer) and warn where that leaves the grid
// without columns (Grid) or the search without fields (Search).
class TFSet : public TFbaseDialog
{
    Q_OBJECT
public:
    TFSet(Session &session, Interaction &ui, QWidget *parent = nullptr);

    void setMode(ColumnSettingsMode mode);
    ColumnSettingsMode mode() const { return m_mode; }
    void setGridKey(const QString &key) { m_key = key; }
    QString gridKey() const { return m_key; }

    static QString titleOf(ColumnSettingsMode mode);
    static QString checkCaptionOf(ColumnSettingsMode mode);
    static QString selectAllWarning();
    static QString clearAllWarning();

    QTableWidget *grid() const { return m_grid; }
    QAction *action(const QString &name) const;
    // The rows shown, in their order.
    const QList<FieldConfig> &rows() const { return m_rows; }
    // Whether a row's box is ticked as shown now.
    bool isTicked(int row) const;
    // Ticks or clears a row's box as a click does (the row becomes current; written later).
    void setTicked(int row, bool ticked);

public slots:
    // Sets the title and reads the rows of the mode again.
    void reload();
    void save();
    void selectAll();
    void clearAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writePending();
    void itemChanged(QTableWidgetItem *item);

    Interaction &m_ui;
    ColumnSettingsMode m_mode = ColumnSettingsMode::Grid;
    QString m_key;
    QToolBar *m_toolBar;
    QTableWidget *m_grid;
    QList<FieldConfig> m_rows;
    int m_pendingRow = -1;
    bool m_loading = false;
};

} // namespace quorlin
