#pragma once

#include "base/basic_guide.h"

class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;

namespace quorlin {

class Interaction;
class Session;

// The rights dialog "权限管理" for one operator: the groups of the rights catalogue on the left, the
// actions of the selected group on the right (grouped by sub-heading) with a "授权否" tick each. While
// it is open the catalogue's flags describe the edited operator; every tick and button writes them at
// once, and "保存(&S)" stores them as his rights string.
class TFLimit : public TFBasicGuide
{
    Q_OBJECT
public:
    TFLimit(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
            QWidget *parent = nullptr);

    // Runs the dialog modally for the operator, then loads the logged-in operator's rights again, so the
    // catalogue describes him once more. Returns the dialog's result.
    static int EditRights(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
                          QWidget *parent = nullptr);

    static QString headerText(const QString &operatorName);
    static QString hintText();

    // The LimitIndex of the selected group, or -1 when none is selected.
    int currentGroup() const;
    void selectGroup(int limitIndex);
    QStandardItemModel *rightsModel() const { return m_model; }
    QTreeView *rightsView() const { return m_grid; }

    // Roles of the tick items of the grid.
    static constexpr int RowIdRole = Qt::UserRole + 1;
    static constexpr int TagRole = Qt::UserRole + 2;

public slots:
    void selectAllInGroup();
    void clearAllInGroup();
    void grantAll();
    void revokeAll();
    void save();

private:
    void fillGroups();
    void showGroup();
    void reloadRights();
    void tickChanged(QStandardItem *item);
    // Runs an edit of the flags; a failure is shown and the grid shows what the table holds.
    template <typename F> void edit(F &&change);

    Session &m_session;
    Interaction &m_ui;
    int m_operatorId;
    bool m_filling = false;

    QTreeWidget *m_groups; // TreeGroup
    QTreeView *m_grid;     // GridLimit
    QStandardItemModel *m_model;
    QPushButton *m_selectAll; // BtnSelectAll
    QPushButton *m_clearAll;  // BtnClearAll
    QPushButton *m_grantAll;  // BtnGrantAll
    QPushButton *m_revokeAll; // BtnRevokeAll
    QPushButton *m_save;      // BtnSave
    QPushButton *m_close;     // BtnClose
};

} // namespace quorlin
