#pragma once

#include "base/basic_guide.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlin {

class Interaction;
class Session;

// The login dialog "登录": choose an account book and an operator, type the password. Accepted when an
// operator is logged in (the session's login values set, the book open); rejected on 取消 or after
// three failed attempts.
class TFSelectLogin : public TFBasicGuide
{
    Q_OBJECT
public:
    TFSelectLogin(Session &session, Interaction &ui, QWidget *parent = nullptr);

    int failedLogins() const { return m_failedLogins; }
    QStringList bookPaths() const { return m_bookPaths; }

    // Placeholder standing in the password box for a remembered password.
    static QString rememberedPlaceholder();

public slots:
    void fillBooks();
    void openSelectedBook();
    void open();
    void newBook();
    void addBook();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillUsers();
    void userChanged(const QString &text);
    void failedLogin();
    void setBoxesEnabled(bool enabled);
    void clearUsers();
    bool openBookFile(const QString &fullPath);

    Session &m_session;
    Interaction &m_ui;
    QStringList m_bookPaths;
    int m_failedLogins = 0;
    bool m_filled = false;
    bool m_usingRemembered = false;

    QComboBox *m_books;    // CBoxDataName
    QComboBox *m_users;    // CBoxUser
    QLineEdit *m_password; // EdtPassword
    QCheckBox *m_keep;     // ChBoxKeep
    QLabel *m_note;        // lblView
    QPushButton *m_new;    // BtnNew
    QPushButton *m_add;    // BtnOpenFile
    QPushButton *m_open;   // BtnOpen
    QPushButton *m_close;  // BtnClose
};

} // namespace quorlin
