/*
 * Implements the operator dialog in two modes on one form: adding, as constructed, and editing,
 * which setOperator switches to. The constructor takes the band's two labels by object name and
 * keeps the four password-row widgets, so setOperator can swap the band's texts and hide those
 * rows. confirm checks the name and the grade rule itself, then either edits the operator or
 * checks and adds a new one, recording the id in m_savedId. A UserError from either path is shown
 * and the dialog stays open. The administrator flag defaults to true, so every grade is allowed
 * unless setViewerIsAdministrator(false) is called.
 */
#include "sys_user_info_dialog.h"

#include "base/guide_band.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "users/operators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <optional>

namespace quorlin {

namespace {

QString shownText(QString text)
{
    // Turns each CR LF pair into a single LF before the text reaches a label. The parameter is
    // taken by value, so replace works on the copy.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TFSysUserInfo::TFSysUserInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui)
{
    setObjectName(QStringLiteral("TFSysUserInfo"));
    setWindowTitle(caption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *band = new GuideBand(this);
    band->setObjectName(QStringLiteral("band"));
    band->setTitle(QString::fromUtf8(operatortexts::AddHeader));
    band->setSubtitle(shownText(QString::fromUtf8(operatortexts::AddHint)));
    // m_header gets the band's label named lbl2 and m_hint the one named lbl1; header(), hint()
    // and setOperator read and write them.
    m_header = band->findChild<QLabel *>(QStringLiteral("lbl2"));
    m_hint = band->findChild<QLabel *>(QStringLiteral("lbl1"));

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("EdtUser"));
    m_user->setMaxLength(50);
    m_password1 = new QLineEdit(this);
    m_password1->setObjectName(QStringLiteral("EdtPassword1"));
    m_password1->setEchoMode(QLineEdit::Password);
    m_password2 = new QLineEdit(this);
    m_password2->setObjectName(QStringLiteral("EdtPassword2"));
    m_password2->setEchoMode(QLineEdit::Password);
    m_grade = new QComboBox(this);
    m_grade->setObjectName(QStringLiteral("CBoxGrade"));
    m_grade->addItems(OperatorGradeNames());
    // The grade number is used directly as a combo index, so grade values and list positions must
    // match; confirm later saves currentIndex as the grade.
    m_grade->setCurrentIndex(DefaultNewOperatorGrade);
    m_hide = new QCheckBox(QStringLiteral("隐藏否"), this);
    m_hide->setObjectName(QStringLiteral("chboxHide"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(9);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password1);
    // Label and field of both password rows are kept so setOperator can hide all four in one loop.
    m_passwordRows[0] = form->labelForField(m_password1);
    m_passwordRows[1] = m_password1;
    form->addRow(QStringLiteral("确认密码："), m_password2);
    m_passwordRows[2] = form->labelForField(m_password2);
    m_passwordRows[3] = m_password2;
    form->addRow(QStringLiteral("用户组："), m_grade);
    // An empty label puts the check box in the field column, under the other inputs.
    form->addRow(QString(), m_hide);

    m_ok = new QPushButton(QStringLiteral("确认"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *bodyLayout = new QVBoxLayout;
    bodyLayout->setContentsMargins(40, 18, 40, 14);
    bodyLayout->setSpacing(18);
    bodyLayout->addLayout(form);
    bodyLayout->addStretch(1);
    bodyLayout->addLayout(buttons);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addLayout(bodyLayout, 1);

    connect(m_ok, &QPushButton::clicked, this, &TFSysUserInfo::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(430, sizeHint().height());
}

QString TFSysUserInfo::caption()
{
    return QStringLiteral("操作员信息");
}

QString TFSysUserInfo::editHeader()
{
    return QStringLiteral("修改操作员");
}

QString TFSysUserInfo::editHint()
{
    return QStringLiteral("可以修改用户名、用户组和隐藏否标志。\r\n密码请在操作员管理窗口用“修改密码”修改。");
}

QString TFSysUserInfo::header() const
{
    return m_header->text();
}

QString TFSysUserInfo::hint() const
{
    return m_hint->text();
}

bool TFSysUserInfo::setOperator(int id)
{
    // Every row is scanned, so if an id appeared twice the last match would win. No match leaves
    // row empty, and the method returns false with the dialog unchanged.
    std::optional<OperatorRow> row;
    try {
        for (const OperatorRow &r : LoadOperators(session().book())) {
            if (r.id == id)
                row = r;
        }
    } catch (const DbError &e) {
        m_ui.error(e.message());
        return false;
    }
    if (!row)
        return false;
    // A non-zero m_id is what isEditing tests, so from here on confirm edits instead of adding.
    m_id = id;
    m_header->setText(editHeader());
    m_hint->setText(shownText(editHint()));
    for (QWidget *w : m_passwordRows)
        w->hide();
    m_user->setText(row->name);
    // A stored grade outside the combo's range keeps the preselected default, which is then what
    // confirm saves.
    if (row->grade >= 0 && row->grade < m_grade->count())
        m_grade->setCurrentIndex(row->grade);
    m_hide->setChecked(row->hidden);
    // The layout is activated first so that sizeHint already leaves out the hidden password rows;
    // the width is kept and only the height shrinks.
    layout()->activate();
    resize(width(), sizeHint().height());
    return true;
}

void TFSysUserInfo::setViewerIsAdministrator(bool administrator)
{
    m_viewerIsAdministrator = administrator;
    // Only with a QStandardItemModel can one entry be greyed out. With any other model the entry
    // stays selectable, and confirm's gradeAllowed check still refuses it.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_grade->model())) {
        // The administrator grade's number is also its row in the combo.
        if (QStandardItem *item = model->item(int(OperatorGrade::Administrator)))
            item->setEnabled(administrator);
    }
}

bool TFSysUserInfo::gradeAllowed(int grade) const
{
    return CanManageOperator(m_viewerIsAdministrator, grade);
}

void TFSysUserInfo::confirm()
{
    const int grade = m_grade->currentIndex();
    // A name of only spaces counts as empty, but the text saved below is the untrimmed m_user
    // text.
    if (m_user->text().trimmed().isEmpty()) {
        m_ui.warn(OperatorProblemText(OperatorProblem::NameEmpty));
        m_user->setFocus();
        return;
    }
    // Disabling the list entry does not change an already selected index, so a disallowed grade
    // that is still current is refused here.
    if (!gradeAllowed(grade)) {
        m_ui.warn(OperatorProblemText(OperatorProblem::NotAllowed));
        m_grade->setFocus();
        return;
    }
    try {
        if (isEditing()) {
            // Editing never reads the password boxes, which setOperator hid.
            EditOperator(session().book(), m_id, m_user->text(), grade, m_hide->isChecked());
            m_savedId = m_id;
        } else {
            const OperatorProblem problem =
                CheckNewOperator(m_user->text(), m_password1->text(), m_password2->text());
            // Only PasswordsDiffer stops here, with both boxes cleared. Other results go on to
            // AddOperator, whose UserError is shown below.
            if (problem == OperatorProblem::PasswordsDiffer) {
                m_ui.warn(OperatorProblemText(problem));
                m_password1->clear();
                m_password2->clear();
                m_password1->setFocus();
                return;
            }
            m_savedId = AddOperator(session().book(), m_user->text(), m_password1->text(),
                                    m_password2->text(), grade, m_hide->isChecked());
        }
    } catch (const UserError &e) {
        ShowFailure(m_ui, e);
        return;
    }
    // The dialog is accepted only after a save, so savedId is non-zero whenever the result is
    // Accepted.
    accept();
}

} // namespace quorlin
