#pragma once

#include "basic/partners.h"
#include "gridviews/browse_window.h"

#include <QString>

class QAction;
class QMenu;

namespace quorlin {

class Interaction;
class Session;
class TFPartnerInfo;

// The browse window of one kind of partner record (clients, suppliers, employees, depots): the
// configured grid of the kind's table with its keyword search, and the toolbar
//   选择 (only in picker mode), 增加, 编辑, 删除, 刷新, 导出, 打印 (hidden), 设置 (设置查询, 设置表格), 退出.
// 选择, 编辑 and 删除 are enabled only while the focused row has an ID. The rights tags, which actions
// ask for them, in-place editing and the edit dialog come from the kind (partnerKindInfo) and the
// derived window; everything else is shared here.
//
// The window keeps the ID and the name of its focused row (each only when the row has one). In picker
// mode (setMode(PartnerBrowseMode::Picker)) 选择, a double-click and Enter on a row choose it: the kept ID
// and name are then final and the window closes (or ends the dialog it is shown in, see TFPartnerPicker).
//
// Deleting a row that bills, transfers or stock refer to is refused with what refers to it, since the
// bill lists join those rows and the bills would drop out of them.
class TFBasicBrowse : public TFBrowseBase
{
    Q_OBJECT
public:
    ~TFBasicBrowse() override;

    PartnerKind kind() const { return m_kind; }
    const PartnerKindInfo &info() const { return partnerKindInfo(m_kind); }

    // Browse, or Picker to pick one row. Set before the window is shown.
    void setMode(PartnerBrowseMode mode);
    PartnerBrowseMode mode() const { return m_mode; }
    bool isPicker() const { return m_mode == PartnerBrowseMode::Picker; }

    // The ID and name of the focused row, kept as the focus moves (0 / empty before any row had one).
    int keptId() const { return m_keptId; }
    QString keptName() const { return m_keptName; }
    // True once a row was chosen in picker mode.
    bool wasChosen() const { return m_chosen; }

    // The edit dialog of the kind, owned by `parent`; a derived window makes its own class.
    virtual TFPartnerInfo *createInfoDialog(QWidget *parent) = 0;

public slots:
    // 增加: the edit dialog for a new record.
    void insertRecord();
    // 编辑: the edit dialog for the focused row.
    void editRecord();
    // 删除: the selected rows after the question, unless something refers to one of them.
    void deleteRecords();
    // 刷新: every row of the table again, on the row that was current.
    void reloadAll();
    // 导入: the import window for the kind's table; the list follows what it added.
    void importRecords();
    // 选择 (picker mode): takes the focused row and closes.
    void choose();
    // 退出: closes the window, or ends the dialog the picker is shown in without a choice.
    void closeWindow();

signals:
    // Picker mode: a row was chosen.
    void chosen(int id, const QString &name);
    // The edit dialog saved a record (its ID).
    void recordSaved(int id);

protected:
    TFBasicBrowse(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent = nullptr);

    // Adds a guarded toolbar action in front of `before` (the end of the bar's actions when null), for
    // actions a step adds after the window's own (导入 goes in front of actExport).
    QAction *addGuardedActionBefore(QAction *before, const QString &name, const QString &caption, int tag,
                                    std::function<void()> handler, const QIcon &icon = {});
    // A toolbar button with a drop-down menu in front of `before` (at the end when null).
    QMenu *addToolMenuBefore(QAction *before, const QString &caption, const QIcon &icon = {});
    // The print submenu of the kind (info().printSection with info().printTag and info().designTag),
    // built once when the window is first shown, in front of the 设置 menu (action("menuSettings"));
    // kinds without a print section (and pickers) have none.
    virtual void buildPrintMenu();

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<BrowseAction> actionTable();
    // The ID of the focused row, 0 when it has none.
    int focusedId() const;
    void focusedRowChanged();
    void updateActions();
    void rowActivated(int row);
    // Runs the edit dialog in `mode` for `id`; the list follows every record it saves.
    void runInfoDialog(PartnerDialogMode mode, int id);
    void showSaved(int id);

    PartnerKind m_kind;
    PartnerBrowseMode m_mode = PartnerBrowseMode::Browse;
    int m_keptId = 0;
    QString m_keptName;
    bool m_chosen = false;
    bool m_printMenuBuilt = false;
    QAction *m_select = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_delete = nullptr;
};

} // namespace quorlin
