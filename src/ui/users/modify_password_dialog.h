#pragma once

#include "base/base_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlin {

class Interaction;

// Whose password the dialog changes: the operator's own (the old one asked), or another operator's by an
// administrator, who sets a new one without knowing the old (logged).
enum class PasswordChange { Own, Reset };

// The password change "修改密码" for one operator, whose name stands above the three masked boxes
// 原密码, 新密码 and 确认密码. 确认 checks them in that order (all filled, new twice the same, the old
// one right), stores the new password hashed, shows the notice "成功修改并保存!" and closes; 取消
// closes without saving. An operator who has no password yet leaves 原密码 empty.
class TFModifyPword : public TFbaseDialog
{
    Q_OBJECT
public:
    TFModifyPword(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
                  QWidget *parent = nullptr, PasswordChange kind = PasswordChange::Own);

    static QString caption();

    int operatorId() const { return m_id; }
    PasswordChange kind() const { return m_kind; }
    QLabel *nameLabel() const { return m_name; }
    QLineEdit *oldEdit() const { return m_old; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // 确认.
    void confirm();

private:
    Interaction &m_ui;
    int m_id;
    PasswordChange m_kind;
    QLabel *m_name;
    QLineEdit *m_old;     // EdtOld
    QLineEdit *m_new;     // EdtNew
    QLineEdit *m_confirm; // EdtNewD
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace quorlin
