/*
 * Builds and runs the password dialog for one operator: a bold name label, three masked boxes and
 * 确认/取消. When the kind is Reset, the 原密码 row is hidden and a hint row is inserted. confirm first
 * checks the input with CheckPasswordReset or CheckPasswordChange, and it stores the new password
 * only when that check returns None. A UserError thrown by either step is shown and the dialog
 * stays open. Otherwise the check's answer picks the warning and which boxes are cleared and
 * focused, or, on success, the notice and accept.
 */
#include "modify_password_dialog.h"

#include "base/interaction.h"
#include "base/notice.h"
#include "base/show_failure.h"
#include "data/session.h"
#include "users/operators.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFModifyPword::TFModifyPword(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
                             QWidget *parent, PasswordChange kind)
    : TFbaseDialog(session, parent), m_ui(ui), m_id(operatorId), m_kind(kind)
{
    setObjectName(QStringLiteral("TFModifyPword"));
    setWindowTitle(caption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_name = new QLabel(operatorName, this);
    m_name->setObjectName(QStringLiteral("lblName"));
    // Plain text, so a name containing markup characters is shown as typed and never rendered as
    // rich text.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    // All three boxes are built alike; the Latin-1 object name gives each the name noted beside
    // its member in the header.
    auto masked = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(200);
        return edit;
    };
    m_old = masked("EdtOld");
    m_new = masked("EdtNew");
    m_confirm = masked("EdtNewD");

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(9);
    form->addRow(QStringLiteral("操作员："), m_name);
    form->addRow(QStringLiteral("原密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);
    // The 原密码 row stays in the layout but is hidden, so m_old still exists; confirm's fallback
    // branch focuses m_new instead of it.
    if (kind == PasswordChange::Reset) {
        form->setRowVisible(m_old, false);
        auto *hint = new QLabel(QStringLiteral("以管理员身份为该操作员设置新密码，不需要原密码。"), this);
        hint->setObjectName(QStringLiteral("lblResetHint"));
        hint->setWordWrap(true);
        // Index 1 puts the hint directly under the operator's name, above the hidden 原密码 row.
        form->insertRow(1, QString(), hint);
    }

    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Only 确认 is the default button, so Enter confirms even while 取消 has focus.
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 14);
    layout->setSpacing(18);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TFModifyPword::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The width is fixed at 360 and the height is taken from the layout's hint, so the hidden row
    // in Reset leaves no empty space.
    resize(360, sizeHint().height());
}

QString TFModifyPword::caption()
{
    return QStringLiteral("修改密码");
}

void TFModifyPword::confirm()
{
    OperatorProblem problem = OperatorProblem::None;
    try {
        Connection &book = session().book();
        if (m_kind == PasswordChange::Reset) {
            // The reset check gets only the two new entries, neither the book nor the old box.
            problem = CheckPasswordReset(m_new->text(), m_confirm->text());
            if (problem == OperatorProblem::None)
                ResetOperatorPassword(book, m_id, m_new->text(), m_confirm->text(),
                                      session().values.operatorId, session().values.operatorName);
        } else {
            problem = CheckPasswordChange(book, m_id, m_old->text(), m_new->text(), m_confirm->text());
            if (problem == OperatorProblem::None)
                ChangeOperatorPassword(book, m_id, m_old->text(), m_new->text(), m_confirm->text());
        }
    } catch (const UserError &e) {
        ShowFailure(m_ui, e);
        return;
    }
    switch (problem) {
    case OperatorProblem::None:
        ShowNotice(QString::fromUtf8(operatortexts::PasswordChanged), notice::Success, notice::EdgeBottom, 4);
        accept();
        return;
    // A mismatch empties both new boxes, keeps the old one, and returns the user to 新密码.
    case OperatorProblem::PasswordsDiffer:
        m_ui.warn(OperatorProblemText(problem));
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
        return;
    // Only the old password is wrong here, so it alone is cleared.
    case OperatorProblem::WrongOldPassword:
        m_ui.warn(OperatorProblemText(problem));
        m_old->clear();
        m_old->setFocus();
        return;
    // Any other problem keeps every entry and focuses the first visible box, which is 新密码 in Reset
    // because 原密码 is hidden there.
    default:
        m_ui.warn(OperatorProblemText(problem));
        (m_kind == PasswordChange::Reset ? m_new : m_old)->setFocus();
        return;
    }
}

} // namespace quorlin
