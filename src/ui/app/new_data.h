#pragma once

#include "base/basic_guide.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorlin {

class Interaction;
class ServerAddressBox;
class Session;

// "新建账套": makes a new account book from the template, with its first operator, and lists it. The book
// is a file on this computer, or a database on a PostgreSQL server that several desks share.
class TFNewData : public TFBasicGuide
{
    Q_OBJECT
public:
    TFNewData(Session &session, Interaction &ui, int nextBookNumber, QWidget *parent = nullptr);

    QString createdFile() const { return m_created; }

public slots:
    void create();

private:
    Session &m_session;
    Interaction &m_ui;
    int m_nextBookNumber;
    QString m_created;
    QLineEdit *m_name;        // EdtDataName
    QLineEdit *m_user;        // EdtUser
    QLineEdit *m_password1;   // EdtPassword1
    QLineEdit *m_password2;   // EdtPassword2
    QRadioButton *m_onFile;   // RbFile
    QRadioButton *m_onServer; // RbServer
    ServerAddressBox *m_server;
};

} // namespace quorlin
