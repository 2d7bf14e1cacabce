#pragma once

#include "base/base_window.h"
#include "data/right_tags.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_queries.h"
#include "gridviews/list_query.h"
#include "printing/print_with_template.h"

#include <QIcon>
#include <QList>
#include <QStyle>
#include <QVariantList>
#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

namespace quorlin {

class DataGrid;
class Interaction;
class Session;

// One row of a browse window's action table, as the main window has one: the window lists its
// actions in the order of its toolbar, each drop-down's items after the drop-down, and
// TFBrowseBase::createActions makes them (in front of the keyword box).
struct BrowseAction
{
    const char *name;                  // object name: "actEdit", a drop-down "menuSettings"
    const char16_t *caption = nullptr; // null: the caption of `right` (the catalogue's caption)
    RightTag right{};                  // carried as the action's data and asked before `run`
    std::optional<QStyle::StandardPixmap> icon{};
    std::function<void()> run{}; // null: a drop-down button, filled by the rows that name it in `menu`
    const char *menu = nullptr;  // the drop-down the action is an item of; null: the toolbar
    bool separatorBefore = false;
    bool checksRight = true; // false: `right` is carried only (the window asks it itself, or nobody)
    bool visible = true;     // false: made and in its place, but not shown
};

// The base of the browse windows (the log, the basic-data lists and the later lists on one table or
// query): a toolbar with the window's actions and, at its right, the keyword box with its grey hint
// "请输入查询关键字" and the button "查询"; below, the configured grid of one grid key.
//
// What it does for every derived window:
//   - builds the grid from VIEWCFG (CreateGridColumns) for the key and the fields of its data set;
//   - opens the list on the first show with baseSelect() (+ listOrder());
//   - 查询 / Enter: GetSeachWhere over the key with the box text (trimmed, value type 1, LIKE, no
//     prefix), "SELECT * FROM (base) AS UT WHERE (condition)"; an empty box lists every row;
//   - 刷新: the same statement again, back on the row that was current;
//   - 删除: the grid's own delete command on the selected rows of the table;
//   - 设置表格 / 设置查询: the column settings dialog (Grid and Search) for the key;
//   - 导出: every row of the list to .xlsx, .html or .txt;
//   - column moves and widths written back; written before the window closes.
// The window's actions come from its action table (createActions); each first asks the operator's
// right for its tag.
class TFBrowseBase : public TFbase
{
    Q_OBJECT
public:
    TFBrowseBase(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~TFBrowseBase() override;

    Interaction &ui() const { return m_ui; }
    DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    QLineEdit *searchBox() const { return m_searchBox; }
    // For lists without a keyword search: hides the box and its 查询 button.
    void hideSearch();
    QPushButton *searchButton() const { return m_searchButton; }
    QString gridKey() const { return m_key; }
    QString tableName() const { return m_table; }
    // An action of the window by object name (actDelete, actRefresh, ...), or null.
    QAction *action(const QString &name) const;

    static QString searchHint();

    // The statement the list was last opened with, its values and the order it was listed in (empty
    // while it is closed).
    QString currentSelect() const { return m_list.sql; }
    QVariantList currentValues() const { return m_list.values; }
    const ListQuery &currentList() const { return m_list; }

    // How the window's prints open the designer (tests replace it).
    void setPrintRunner(PrintRunner runner) { m_printRunner = std::move(runner); }
    const PrintRunner &printRunner() const { return m_printRunner; }

public slots:
    // 查询: the keyword search.
    void search();
    // 刷新: the same statement again, keeping the current row. (The main window calls it on every open
    // list after a modal window; a window with lists of its own reads those again.)
    virtual void refreshList();
    // Opens the list with the base statement (every row).
    void openList();
    // The grid's delete command; returns how many rows were deleted.
    int deleteSelected();
    // The column settings dialog for the grid key.
    void openColumnSettings(ColumnSettingsMode mode);
    // 导出.
    bool exportList();

protected:
    // Sets the grid key and the table of the list and builds the grid. `dataSetFields` empty: the
    // columns of `table`.
    void setupBrowse(const QString &gridKey, const QString &table, const QStringList &dataSetFields = {});
    // The statement of every row; "SELECT * FROM <table>" unless a derived window lists a query.
    virtual QString baseSelect() const;
    // The order of the list while the user has not sorted by a column: the key's sort field.
    virtual QString listOrder() const;
    // How the keyword search reads the key's search fields.
    virtual SearchOptions searchOptions() const;
    // Opens a statement in the grid and remembers it; a database error is shown and leaves the grid
    // empty. Returns whether it opened.
    bool openStatement(const QString &select, const QVariantList &values = {});

    // Makes the actions of the window's table (see BrowseAction).
    void createActions(const QList<BrowseAction> &table);
    // The drop-down menu of a drop-down row of the table (by its name), or null.
    QMenu *toolMenu(const QString &name) const;
    // A toolbar action that runs `handler` after the rights check of `tag` (0: no check).
    QAction *addGuardedAction(const QString &name, const QString &caption, int tag,
                              std::function<void()> handler, const QIcon &icon = {});
    // The button beside the keyword box: "查询" runs the keyword search (the default, as in the log);
    // windows whose button opens the grid's filter builder instead (Enter still searches) say so here.
    void setSearchButtonOpensFilter(bool opensFilter);
    // A toolbar button with a drop-down menu.
    QMenu *addToolMenu(const QString &caption, const QIcon &icon = {});
    bool guard(int tag);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Interaction &m_ui;
    DataGrid *m_grid;
    QToolBar *m_toolBar;
    QAction *m_searchSeparator;
    QLineEdit *m_searchBox;
    QPushButton *m_searchButton;
    QString m_key;
    QString m_table;
    ListQuery m_list;
    bool m_opened = false;
    PrintRunner m_printRunner;
};

} // namespace quorlin
