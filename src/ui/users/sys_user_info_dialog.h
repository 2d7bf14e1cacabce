#pragma once

#include "base/base_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlin {

class Interaction;

// The operator dialog "操作员信息". Adding (the default): user name, password twice (masked), grade
// ("超级用户" preselected) and the hidden flag; 确认 checks the input, stores the operator with his
// password hashed and closes; 取消 closes without saving. Editing an existing operator (setOperator):
// the same dialog without the password boxes changes name, grade and hidden flag.
//
// A viewer who is no administrator cannot choose the grade "管理员".
class TFSysUserInfo : public TFbaseDialog
{
    Q_OBJECT
public:
    TFSysUserInfo(Session &session, Interaction &ui, QWidget *parent = nullptr);

    static QString caption();
    static QString editHeader();
    static QString editHint();

    // Switches to editing the operator; false (and nothing changed) when he no longer exists.
    bool setOperator(int id);
    bool isEditing() const { return m_id != 0; }
    // Whether "管理员" may be chosen.
    void setViewerIsAdministrator(bool administrator);

    // The operator added or edited by the last successful 确认; 0 before.
    int savedId() const { return m_savedId; }

    QString header() const;
    QString hint() const;
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *password1Edit() const { return m_password1; }
    QLineEdit *password2Edit() const { return m_password2; }
    QComboBox *gradeBox() const { return m_grade; }
    QCheckBox *hideBox() const { return m_hide; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // 确认.
    void confirm();

private:
    bool gradeAllowed(int grade) const;

    Interaction &m_ui;
    int m_id = 0;
    int m_savedId = 0;
    bool m_viewerIsAdministrator = true;

    QLabel *m_header;
    QLabel *m_hint;
    QLineEdit *m_user;      // EdtUser
    QLineEdit *m_password1; // EdtPassword1
    QLineEdit *m_password2; // EdtPassword2
    QComboBox *m_grade;     // CBoxGrade
    QCheckBox *m_hide;      // chboxHide
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QWidget *m_passwordRows[4] = {};
};

} // namespace quorlin
