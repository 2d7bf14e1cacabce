/*
 * A QDialog with a wrapping prompt, one line edit and 确定/取消 buttons. Callers set the prompt and
 * the starting text, run the dialog, then read text() or rawText(). The button box's accepted and
 * rejected signals map straight onto accept and reject.
 */
#include "add_dict_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFAddDict::TFAddDict(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新增数据项"));
    m_prompt = new QLabel(QStringLiteral("新的数据项："), this);
    m_prompt->setWordWrap(true);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(255);
    m_edit->setMinimumWidth(280);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // As the default button, 确定 is the one pressed by Enter in the edit.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

void TFAddDict::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
}

void TFAddDict::setText(const QString &text)
{
    m_edit->setText(text);
    // Selecting the preset text lets the first keystroke replace all of it.
    m_edit->selectAll();
}

QString TFAddDict::text() const
{
    // Surrounding whitespace is dropped, so an all-blank entry reads as empty.
    return m_edit->text().trimmed();
}

void TFAddDict::setMasked(bool masked)
{
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

QString TFAddDict::rawText() const
{
    // Left untrimmed, so blanks inside or around a password are kept.
    return m_edit->text();
}

} // namespace quorlin
