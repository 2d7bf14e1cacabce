#pragma once

#include "base/basic_guide.h"

class QLineEdit;

namespace quorlin {

class Interaction;
class ServerAddressBox;
class Session;

// "复制到服务器": copies a book file into a new book on a database server, which the book list then names
// `name` (the file stays as it was and stays listed).
class TFCopyToServer : public TFBasicGuide
{
    Q_OBJECT
public:
    TFCopyToServer(Session &session, Interaction &ui, const QString &fileBook, const QString &bookName,
                   QWidget *parent = nullptr);

    QString createdAddress() const { return m_created; }

public slots:
    void copy();

private:
    Session &m_session;
    Interaction &m_ui;
    QString m_fileBook;
    QString m_created;
    QLineEdit *m_name; // EdtDataName
    ServerAddressBox *m_server;
};

} // namespace quorlin
