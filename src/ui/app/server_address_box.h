#pragma once

#include "data/server_address.h"

#include <QGroupBox>

class QLineEdit;
class QSpinBox;

namespace quorlin {

// "数据库服务器": where a book on a PostgreSQL server lives (server, port, database, user) and the password
// of that user, which is used for this run only and never stored.
class ServerAddressBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ServerAddressBox(QWidget *parent = nullptr);

    ServerAddress address() const;
    QString password() const;
    // The first field the user must mend, with the message that says how; nothing when the address is
    // usable.
    QWidget *problem(QString &message) const;

private:
    QLineEdit *m_host;     // EdtHost
    QSpinBox *m_port;      // EdtPort
    QLineEdit *m_database; // EdtDatabase
    QLineEdit *m_user;     // EdtDbUser
    QLineEdit *m_password; // EdtDbPassword
};

} // namespace quorlin
