/*
 * Shows one listed account book for editing: only the company name and the default mark can
 * change, and the other fields sit in read-only boxes. save() checks the default mark and then the
 * company name, writes the row through the login connection and accepts only when the write
 * returns; a database error is shown and the dialog stays open.
 */
#include "book_edit_dialog.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/db_error.h"
#include "data/session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlin {

TFbookEdt::TFbookEdt(Session &session, Interaction &ui, const BookRow &row, QWidget *parent)
    : QDialog(parent), m_session(session), m_ui(ui), m_row(row)
{
    setWindowTitle(QStringLiteral("账套修改"));
    setObjectName(QStringLiteral("TFbookEdt"));

    // Builds a read-only box that takes focus only on a click, so Tab passes over it.
    auto shown = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        // Shown on the window's colour: these are not for typing into.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        return e;
    };
    QLineEdit *name = shown("EdtName", row.name);
    QLineEdit *path = shown("EdtPath", BookPathCaption(row.path));
    // Shows the start of a long path rather than its end.
    path->setCursorPosition(0);
    QLineEdit *created = shown("EdtCreateDate", row.createDate);
    m_coName = new QLineEdit(row.coName, this);
    m_coName->setObjectName(QStringLiteral("EdtCoName"));
    m_default = new QCheckBox(QStringLiteral("默认"), this);
    m_default->setObjectName(QStringLiteral("ChkDefault"));
    m_default->setChecked(row.isDefault);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("名称"), name);
    form->addRow(QStringLiteral("路径"), path);
    form->addRow(QStringLiteral("创建日期"), created);
    form->addRow(QStringLiteral("单位名称"), m_coName);
    form->addRow(QString(), m_default);

    auto *saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    saveButton->setDefault(true);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(saveButton, &QPushButton::clicked, this, &TFbookEdt::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the only editable text box.
    m_coName->setFocus();
}

void TFbookEdt::save()
{
    try {
        // Another book already marked default blocks the mark: the tick is removed and nothing is
        // saved.
        if (m_default->isChecked() && OtherDefaultBook(m_session.login(), m_row.id)) {
            m_ui.info(QStringLiteral("默认只能有一个。请先去掉原先的默认"));
            m_default->setChecked(false);
            return;
        }
        // A blank or space-only name is refused; the name is saved trimmed.
        if (m_coName->text().trimmed().isEmpty()) {
            m_ui.info(QStringLiteral("请填写当前单位名称！"));
            m_coName->setFocus();
            return;
        }
        SaveBookRow(m_session.login(), m_row.id, m_coName->text().trimmed(), m_default->isChecked());
    } catch (const DbError &e) {
        ShowFailure(m_ui, e, QStringLiteral("账套信息没有保存："));
        return;
    }
    // Reached only after SaveBookRow returned, so Accepted means the row was written.
    accept();
}

} // namespace quorlin
