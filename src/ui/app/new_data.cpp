/*
 * Dialog for a new account book: the user enters a name, the first operator and a password typed
 * twice, then picks either a local file or a database server. create() checks the entries in order
 * and stops at the first problem, leaving the dialog open with focus on the field at fault. For a
 * server address that already holds a book, it offers to add that book to the list; otherwise it
 * makes a new file or server book. On success it stores the new file path or server address text,
 * which createdFile() returns, and accepts the dialog.
 */
#include "new_data.h"

#include "server_address_box.h"

#include "app/login_service.h"
#include "base/interaction.h"
#include "data/db_error.h"
#include "data/session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorlin {

// m_nextBookNumber is used only when the book is made as a local file.
TFNewData::TFNewData(Session &session, Interaction &ui, int nextBookNumber, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui), m_nextBookNumber(nextBookNumber)
{
    setWindowTitle(QStringLiteral("新建账套"));
    setObjectName(QStringLiteral("TFNewData"));
    setTitle(QStringLiteral("欢迎您新建账套！"));
    setSubtitle(QStringLiteral("本软件可以为您管理多个账套。"));

    // Each field gets an object name; password fields are masked.
    auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_name = edit("EdtDataName", false);
    m_user = edit("EdtUser", false);
    m_user->setText(QStringLiteral("Admin"));
    m_password1 = edit("EdtPassword1", true);
    m_password2 = edit("EdtPassword2", true);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("账套名称"), m_name);
    form->addRow(QStringLiteral("建账者"), m_user);
    form->addRow(QStringLiteral("登陆密码"), m_password1);
    form->addRow(QStringLiteral("确认密码"), m_password2);

    m_onFile = new QRadioButton(QStringLiteral("本机文件(&F)"), this);
    m_onFile->setObjectName(QStringLiteral("RbFile"));
    // A file book is the default, so the server address box starts disabled; the toggled
    // connection below keeps it enabled only while the server choice is checked.
    m_onFile->setChecked(true);
    m_onServer = new QRadioButton(QStringLiteral("数据库服务器(&S)"), this);
    m_onServer->setObjectName(QStringLiteral("RbServer"));
    m_onServer->setToolTip(QStringLiteral("账套保存在 PostgreSQL 数据库服务器上，多台电脑可同时使用。"));
    auto *where = new QHBoxLayout;
    where->addWidget(m_onFile);
    where->addWidget(m_onServer);
    where->addStretch(1);
    form->addRow(QStringLiteral("账套位置"), where);

    m_server = new ServerAddressBox(this);
    m_server->setEnabled(false);
    connect(m_onServer, &QRadioButton::toggled, m_server, &QWidget::setEnabled);

    body()->addLayout(form);
    body()->addWidget(m_server);
    QPushButton *ok = finishWithOkCancel(QStringLiteral("确定(&O)"));
    // create() calls accept() only on success, so any refusal leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, &TFNewData::create);
}

void TFNewData::create()
{
    // Shows the error and puts focus on the field at fault; each check below returns through it
    // early.
    const auto refuse = [this](const QString &text, QLineEdit *field) {
        m_ui.error(text, QStringLiteral("提示"));
        field->setFocus();
    };
    // Name and operator are checked trimmed. The two passwords are compared as typed, and matching
    // empty passwords pass.
    if (m_name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("账套名称不能为空，请正确填写！"), m_name);
    if (m_user->text().trimmed().isEmpty())
        return refuse(QStringLiteral("建账者不能为空，请正确填写！"), m_user);
    if (m_password1->text() != m_password2->text())
        return refuse(QStringLiteral("密码不相同，请重新填写！"), m_password1);
    bool taken = false;
    // If the book list cannot be read, taken stays false and creation goes ahead, so the failure
    // is reported by the create call instead.
    try {
        taken = BookNameTaken(m_session.login(), m_name->text());
    } catch (const DbError &) {
        // The list cannot be read: the creation below reports it.
    }
    if (taken)
        return refuse(BookNameTakenText(m_name->text()), m_name);
    const ServerAddress address = m_server->address();
    if (m_onServer->isChecked()) {
        QString message;
        // problem() returns the field at fault and fills message, or null when the address is
        // complete.
        if (QWidget *field = m_server->problem(message)) {
            m_ui.error(message, QStringLiteral("提示"));
            field->setFocus();
            return;
        }
    }

    // Another desk made this server book already: this desk only lists it.
    if (m_onServer->isChecked() &&
        InspectAccountBook(address.toText(), m_server->password()) == BookOpenResult::Opened) {
        if (!m_ui.askYesNo(
                QStringLiteral("数据库服务器上已有账套 %1。\r\n\r\n是否把它以“%2”的名称添加到账套列表中？")
                    .arg(address.caption(), m_name->text().trimmed()),
                QStringLiteral("提示")))
            return;
        try {
            AddBookEntry(m_session.login(), m_name->text().trimmed(), address.toText());
        } catch (const DbError &) {
            m_ui.error(QStringLiteral("不能对数据库进行有效操作。"), QStringLiteral("错误"));
            return;
        }
        m_session.serverPasswords.insert(address.toText(), m_server->password());
        m_created = address.toText();
        accept();
        return;
    }

    try {
        // Name and operator are stored trimmed, the password as typed.
        m_created =
            m_onServer->isChecked()
                ? CreateServerAccountBook(m_session, address, m_server->password(), m_name->text().trimmed(),
                                          m_user->text().trimmed(), m_password1->text())
                : CreateAccountBook(m_session, m_nextBookNumber, m_name->text().trimmed(),
                                    m_user->text().trimmed(), m_password1->text());
    } catch (const NewBookError &e) {
        // A message starting with 当前系统目录下 is shown with the error icon; any other NewBookError
        // message gets the information icon. The dialog stays open either way.
        const bool missingTemplate = e.message().startsWith(QStringLiteral("当前系统目录下"));
        m_ui.message(e.message(), QStringLiteral("错误"),
                     missingTemplate ? MsgIcon::Error : MsgIcon::Information);
        return;
    }
    // Shows the server's caption for a server book and the created path for a file book.
    m_ui.info(QStringLiteral("当前操作成功产生一个新的数据库。\r\n\r\n数据库名称：%1\r\n数据库路径：%2\r\n"
                             "登陆用户名：%3\r\n\r\n请牢记你的登陆密码。")
                  .arg(m_name->text().trimmed(), m_onServer->isChecked() ? address.caption() : m_created,
                       m_user->text().trimmed()),
              QStringLiteral("系统提示"));
    accept();
}

} // namespace quorlin
