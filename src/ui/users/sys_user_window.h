#pragma once

#include "gridviews/browse_window.h"

class QMenu;

namespace quorlin {

class Interaction;
class Session;

// The operator list "操作员" (tag 117): every operator of the book, hidden ones included, in the grid of
// key SYSUSER with the name of his grade. Actions, each guarded by its tag: 增加 (5001, TFSysUserInfo),
// 编辑 (5002, name, grade and hidden flag in TFSysUserInfo; also on double-click), 删除 (5003), 刷新
// (5005), 导出, 修改密码 (5010, TFModifyPword), 修改权限 (5011, TFLimit), 设置表格 (5007), 退出. The
// grid's pop-up menu holds the tick items 记住密码 (5012) and 隐藏显示 (5013), ticked from the current
// row when it opens.
//
// An administrator may manage every row, his own included; anyone else may not edit, delete, hide,
// change the password or the rights of an administrator, nor make anyone an administrator: the actions
// that would are disabled while such a row is current.
class TFSysUser : public TFBrowseBase
{
    Q_OBJECT
public:
    TFSysUser(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption();

    // Whether the logged-in operator is an administrator (read when the list is shown).
    bool viewerIsAdministrator() const { return m_viewerIsAdministrator; }
    // The grid's pop-up menu (记住密码, 隐藏显示), ticked for the current row.
    QMenu *rowMenu();
    // The operator of the current row; 0 when there is none.
    int currentOperatorId() const;

public slots:
    void addOperator();
    void editOperator();
    void deleteOperators();
    void changePassword();
    void editRights();
    void setRememberPassword(bool remember);
    void setHidden(bool hidden);
    // Reads the viewer's grade again and enables the row actions for the current row.
    void updateActions();

protected:
    QString baseSelect() const override;
    void showEvent(QShowEvent *event) override;

private:
    QList<BrowseAction> actionTable();
    void readViewer();
    // Refreshes the list and makes the operator's row current.
    void showOperator(int id);
    void setFlag(bool remember, bool on);

    bool m_viewerIsAdministrator = false;
    QMenu *m_rowMenu = nullptr;
    QAction *m_remember = nullptr;
    QAction *m_hide = nullptr;
};

} // namespace quorlin
