#pragma once

#include "base/base_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace quorlin {

class Interaction;

// The settings dialog "系统设置". Page "系统设置": the decimal places of money and quantities (taking effect
// at once for the rest of the run) and the two checks; 确认 stores all four settings, 取消 stores nothing.
// The pages "自定义字段", "隐藏字段", "页面名" and "查询设置" edit the grid configuration of the open account
// book; each change there is written at once, whatever button closes the dialog.
class TFSysConfig : public TFbaseDialog
{
    Q_OBJECT
public:
    enum Page { GeneralPage, CaptionsPage, HiddenPage, PageNamesPage, SearchPage };

    TFSysConfig(Session &session, Interaction &ui, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QComboBox *moneyDecimals() const { return m_hnum; }
    QComboBox *quantityDecimals() const { return m_pnum; }
    QCheckBox *checkProdName() const { return m_checkProdName; }
    QCheckBox *checkUpdate() const { return m_checkUpdate; }
    // The grid of a configuration page, and its model.
    QTreeView *grid(Page page) const;
    QStandardItemModel *model(Page page) const;

    // Roles on the items of the grids: the VIEWCFG or VIEWNAME row an item belongs to (group items
    // carry none).
    static constexpr int RowIdRole = Qt::UserRole + 1;

public slots:
    void confirm();
    // Reads the page's rows again from the book.
    void reloadPage(int page);
    void restoreDefaultNames();
    void expandAll();
    void collapseAll();

signals:
    // The money or quantity decimals changed (already in the session's settings).
    void decimalsChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeGeneralPage();
    QWidget *makeGridPage(Page page);
    QTreeView *makeGrid(Page page, QStandardItemModel *model, QWidget *parent);
    void fillFieldPage(Page page);
    void fillPageNames();
    void itemChanged(QStandardItem *item);
    void moneyDecimalsChosen(int index);
    void quantityDecimalsChosen(int index);
    void showSample();
    void showGridMenu(Page page, const QPoint &pos);
    template <typename F> bool write(F &&change);

    Interaction &m_ui;
    bool m_loaded = false;
    bool m_filling = false;

    QTabWidget *m_pages;
    QComboBox *m_hnum; // 货币小数点位数
    QComboBox *m_pnum; // 数量小数点位数
    QCheckBox *m_checkProdName;
    QCheckBox *m_checkUpdate;
    QLabel *m_sample;
    QPushButton *m_restore; // 恢复默认值
    QTreeView *m_grids[5] = {};
    QStandardItemModel *m_models[5] = {};
};

} // namespace quorlin
