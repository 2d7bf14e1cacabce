/*
 * A group box that collects where a book on a PostgreSQL server lives and the password of that
 * server user. address() gathers the trimmed fields into a ServerAddress, password() returns the
 * password exactly as typed, and problem() checks the address before a caller uses it.
 */
#include "server_address_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace quorlin {

ServerAddressBox::ServerAddressBox(QWidget *parent) : QGroupBox(QStringLiteral("数据库服务器"), parent)
{
    setObjectName(QStringLiteral("GbServer"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_host = edit("EdtHost");
    m_host->setText(QStringLiteral("localhost"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("EdtPort"));
    m_port->setRange(1, 65535);
    // The range keeps any port number valid, and 5432 is PostgreSQL's default port.
    m_port->setValue(5432);
    m_database = edit("EdtDatabase");
    m_database->setPlaceholderText(QStringLiteral("英文字母、数字和下划线"));
    // A letter or underscore first, then at most 62 more letters, digits or underscores: 63
    // characters in all, PostgreSQL's identifier limit. "shop_2" is accepted; "2shop" cannot be
    // typed.
    m_database->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}")), m_database));
    m_user = edit("EdtDbUser");
    m_user->setText(QStringLiteral("postgres"));
    m_password = edit("EdtDbPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("只在本次运行中使用，不会保存"));

    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("服务器"), m_host);
    form->addRow(QStringLiteral("端口"), m_port);
    form->addRow(QStringLiteral("数据库名"), m_database);
    form->addRow(QStringLiteral("用户名"), m_user);
    form->addRow(QStringLiteral("密码"), m_password);
}

ServerAddress ServerAddressBox::address() const
{
    // Fields are trimmed, but the password is returned exactly as typed.
    return ServerAddress{m_host->text().trimmed(), m_port->value(), m_database->text().trimmed(),
                         m_user->text().trimmed()};
}

QString ServerAddressBox::password() const
{
    return m_password->text();
}

// Checks run in order: host, database and user first, then the rules of the address as a whole.
// The first failing field is returned so the caller can focus it, and nullptr means usable. The
// port needs no check because the spin box keeps it in range.
QWidget *ServerAddressBox::problem(QString &message) const
{
    const ServerAddress a = address();
    if (a.host.isEmpty()) {
        message = QStringLiteral("服务器不能为空，请正确填写！");
        return m_host;
    }
    if (a.database.isEmpty()) {
        message = QStringLiteral("数据库名不能为空，请正确填写！");
        return m_database;
    }
    if (a.user.isEmpty()) {
        message = QStringLiteral("用户名不能为空，请正确填写！");
        return m_user;
    }
    // What is left to be wrong is the database name, which goes into the statement that makes it.
    if (!a.isValid()) {
        message = QStringLiteral("数据库名只能由英文字母、数字和下划线组成，且不能以数字开头！");
        return m_database;
    }
    return nullptr;
}

} // namespace quorlin
