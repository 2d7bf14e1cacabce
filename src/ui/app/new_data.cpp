#include "new_data.h"

#include "app/login_service.h"
#include "base/interaction.h"
#include "data/db_error.h"
#include "data/session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFNewData::TFNewData(Session &session, Interaction &ui, int nextBookNumber, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui), m_nextBookNumber(nextBookNumber)
{
    setWindowTitle(QStringLiteral("新建账套"));
    setObjectName(QStringLiteral("TFNewData"));
    setTitle(QStringLiteral("欢迎您新建账套！"));
    setSubtitle(QStringLiteral("本软件可以为您管理多个账套。"));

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

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    body()->addLayout(form);
    body()->addSpacing(14);
    body()->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(ok, &QPushButton::clicked, this, &TFNewData::create);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFNewData::create()
{
    const auto refuse = [this](const QString &text, QLineEdit *field) {
        m_ui.error(text, QStringLiteral("提示"));
        field->setFocus();
    };
    if (m_name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("账套名称不能为空，请正确填写！"), m_name);
    if (m_user->text().trimmed().isEmpty())
        return refuse(QStringLiteral("建账者不能为空，请正确填写！"), m_user);
    if (m_password1->text() != m_password2->text())
        return refuse(QStringLiteral("密码不相同，请重新填写！"), m_password1);
    bool taken = false;
    try {
        taken = BookNameTaken(m_session.login(), m_name->text());
    } catch (const DbError &) {
        // The list cannot be read: the creation below reports it.
    }
    if (taken)
        return refuse(BookNameTakenText(m_name->text()), m_name);

    try {
        m_created = CreateAccountBook(m_session, m_nextBookNumber, m_name->text().trimmed(),
                                      m_user->text().trimmed(), m_password1->text());
    } catch (const NewBookError &e) {
        const bool missingTemplate = e.message().startsWith(QStringLiteral("当前系统目录下"));
        m_ui.message(e.message(), QStringLiteral("错误"),
                     missingTemplate ? MsgIcon::Error : MsgIcon::Information);
        return;
    }
    m_ui.info(QStringLiteral("当前操作成功产生一个新的数据库。\r\n\r\n数据库名称：%1\r\n数据库路径：%2\r\n"
                             "登陆用户名：%3\r\n\r\n请牢记你的登陆密码。")
                  .arg(m_name->text().trimmed(), m_created, m_user->text().trimmed()),
              QStringLiteral("系统提示"));
    accept();
}

} // namespace quorlin
