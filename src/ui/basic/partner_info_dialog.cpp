/*
 * Provides an edit form for one partner record (client, supplier, employee or depot), whose
 * fields, captions and pick lists follow a per-kind description returned by info(). The
 * constructor lays out a label and an editor per field and fills the pick lists; the record itself
 * is loaded by prepare() when the dialog is first shown, or again after setMode or setRecordId
 * reset the prepared flag. value and setValue translate between QVariant and whichever widget a
 * column got. save checks the one-default rule, writes through SavePartner and then either closes
 * or clears the form for a new record.
 */
#include "partner_info_dialog.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/dictionary.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "gridviews/grid_config.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Date editors show and store times to the second.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date editor at its minimum shows nothing: the record has no date.
const QDateTime kNoDate(QDate(1900, 1, 1), QTime(0, 0));

// Example: 10:15:30.742 becomes 10:15:30, matching the precision of kDateFormat.
QDateTime nowToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// Picks the widget by the field's editor kind; Text fields get a plain line edit.
QWidget *makeEditor(const PartnerField &field, QWidget *parent)
{
    switch (field.editor) {
    case PartnerEditor::PickList: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text stays as the current text but is not added to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case PartnerEditor::DateTime: {
        auto *edit = new QDateTimeEdit(parent);
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
        edit->setMinimumDateTime(kNoDate);
        // A single space, since an empty special value text would turn the blank display off.
        edit->setSpecialValueText(QStringLiteral(" "));
        return edit;
    }
    case PartnerEditor::Hyperlink: {
        auto *edit = new QLineEdit(parent);
        QAction *open = edit->addAction(QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon),
                                        QLineEdit::TrailingPosition);
        open->setObjectName(QStringLiteral("openLink"));
        open->setToolTip(QStringLiteral("打开网址"));
        // Text without a scheme is turned into a web address by fromUserInput; blank text opens
        // nothing.
        QObject::connect(open, &QAction::triggered, edit, [edit] {
            const QString address = edit->text().trimmed();
            if (!address.isEmpty())
                QDesktopServices::openUrl(QUrl::fromUserInput(address));
        });
        return edit;
    }
    case PartnerEditor::Memo: {
        auto *memo = new QPlainTextEdit(parent);
        // Tab moves to the next editor instead of typing a tab.
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(96);
        return memo;
    }
    case PartnerEditor::Text:
        break;
    }
    return new QLineEdit(parent);
}

} // namespace

TFPartnerInfo::TFPartnerInfo(Session &session, Interaction &ui, PartnerKind kind,
                             const QStringList &wideColumns, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui), m_kind(kind)
{
    // Only the layout and pick lists are set here; captions, hidden fields and the record wait for
    // prepare().
    const PartnerKindInfo &k = info();
    setObjectName(k.dialogClass);
    setWindowTitle(k.dialogCaption);
    buildForm(wideColumns);

    // The pick lists are read once; any typed text is taken as well.
    for (const PartnerField &field : k.fields) {
        if (field.editor != PartnerEditor::PickList)
            continue;
        RunReported(m_ui, [&] {
            // The cast relies on makeEditor having made a QComboBox for every PickList field.
            auto *combo = static_cast<QComboBox *>(m_editors.value(field.column));
            combo->addItems(FillPickList(session.book(), field.dictSection, field.dictItem));
            // No item is chosen at the start.
            combo->setCurrentIndex(-1);
        });
    }
}

TFPartnerInfo::~TFPartnerInfo() = default;

void TFPartnerInfo::buildForm(const QStringList &wideColumns)
{
    const PartnerKindInfo &k = info();
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    // Columns 1 and 3 hold editors and stretch; columns 0 and 2 hold labels.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnMinimumWidth(1, 170);
    form->setColumnMinimumWidth(3, 170);

    int row = 0;
    int half = 0; // 0: the next field starts a row; 1: it takes the right half of the current one
    for (const PartnerField &field : k.fields) {
        auto *label = new QLabel(field.label, this);
        label->setObjectName(QStringLiteral("lbl") + field.column);
        QWidget *editor = makeEditor(field, this);
        editor->setObjectName(QStringLiteral("edt") + field.column);
        label->setBuddy(editor);
        m_labels.insert(field.column, label);
        m_editors.insert(field.column, editor);

        const bool wide = field.editor == PartnerEditor::Memo || wideColumns.contains(field.column);
        if (wide) {
            // A wide field after a left-half field closes that row first, leaving its right half
            // empty.
            if (half == 1)
                ++row;
            half = 0;
            const Qt::Alignment vertical =
                field.editor == PartnerEditor::Memo ? Qt::AlignTop : Qt::AlignVCenter;
            form->addWidget(label, row, 0, Qt::AlignLeft | vertical);
            form->addWidget(editor, row, 1, 1, 3);
            ++row;
            continue;
        }
        // Example: fields A, B, C (wide), D give A and B on row 0, C across row 1, D on the left
        // of row 2; after the loop the half row is closed, so the checkbox lands on row 3.
        form->addWidget(label, row, half * 2, Qt::AlignLeft | Qt::AlignVCenter);
        form->addWidget(editor, row, half * 2 + 1);
        if (half == 1)
            ++row;
        half = 1 - half;
    }
    // Closes a half-filled row so the checkbox gets a row of its own.
    if (half == 1)
        ++row;

    m_default = new QCheckBox(k.defaultCaption, this);
    m_default->setObjectName(QStringLiteral("chkDefault"));
    form->addWidget(m_default, row, 1, 1, 3);

    m_saveClose = new QPushButton(QStringLiteral("保存并关闭"), this);
    m_saveClose->setObjectName(QStringLiteral("btnSaveClose"));
    m_saveNew = new QPushButton(QStringLiteral("保存并新增"), this);
    m_saveNew->setObjectName(QStringLiteral("btnSaveNew"));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // Enter in an editor must not save by accident.
    for (QPushButton *b : {m_saveClose, m_saveNew, m_close}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    connect(m_saveClose, &QPushButton::clicked, this, [this] { save(SaveButton::Close); });
    connect(m_saveNew, &QPushButton::clicked, this, [this] { save(SaveButton::New); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveClose);
    buttons->addWidget(m_saveNew);
    buttons->addWidget(m_close);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(600);
}

void TFPartnerInfo::setMode(PartnerDialogMode mode)
{
    m_mode = mode;
    // The next show reloads the form for the new mode.
    m_prepared = false;
}

void TFPartnerInfo::setRecordId(int id)
{
    m_id = id;
    m_prepared = false;
}

bool TFPartnerInfo::prepare()
{
    // Set before loading, so a failure is not retried on the next show unless setMode or
    // setRecordId resets it.
    m_prepared = true;
    try {
        loadCaptions();
        switchOffHiddenFields();
        // Any mode other than Edit gets blank editors with the date fields at the current time.
        if (m_mode != PartnerDialogMode::Edit) {
            clearEditors();
            return true;
        }
        const std::optional<QVariantMap> row = LoadPartner(session().book(), m_kind, m_id);
        if (!row) {
            if (!info().reportsMissing)
                return true; // the editors stay as they are
            // Returning false makes showEvent close the dialog.
            m_ui.info(QString::fromUtf8(partnertexts::Missing));
            return false;
        }
        fill(*row);
        return true;
    } catch (const DbError &e) {
        ShowFailure(m_ui, e);
        return false;
    }
}

void TFPartnerInfo::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    // The reject is queued, so the dialog finishes showing before it closes.
    if (!m_prepared && !prepare())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFPartnerInfo::loadCaptions()
{
    // A caption from the field configuration wins; otherwise the built-in label is passed through
    // JustifyCaption.
    const FieldAliases aliases = LoadFieldAliases(session().book(), info().table);
    for (const PartnerField &field : info().fields) {
        // A field the configuration does not list keeps its own caption.
        QString caption = aliases.labelFor(field.column);
        if (caption.isEmpty())
            caption = JustifyCaption(field.label);
        m_labels.value(field.column)->setText(caption);
    }
}

void TFPartnerInfo::switchOffHiddenFields()
{
    for (const PartnerField &field : info().fields) {
        // Asked per field, each time prepare runs.
        const bool hidden = IsFieldHidden(session().book(), info().table, field.column);
        QWidget *editor = m_editors.value(field.column);
        m_labels.value(field.column)->setVisible(!hidden);
        // Hyperlinks are hidden, the other editors disabled, as the settings' "隐藏字段" has it.
        if (field.editor == PartnerEditor::Hyperlink) {
            editor->setVisible(!hidden);
            editor->setEnabled(true);
        } else {
            editor->setEnabled(!hidden);
        }
    }
}

void TFPartnerInfo::fill(const QVariantMap &row)
{
    for (const PartnerField &field : info().fields)
        setValue(field.column, row.value(field.column));
    // The default flag is read from its own column, apart from the field list.
    m_default->setChecked(row.value(QStringLiteral("IsDefault")).toBool());
}

void TFPartnerInfo::clearEditors()
{
    for (const PartnerField &field : info().fields)
        setValue(field.column,
                 field.editor == PartnerEditor::DateTime ? QVariant(nowToTheSecond()) : QVariant());
    m_default->setChecked(false);
}

QVariant TFPartnerInfo::value(const QString &column) const
{
    // An unknown column has no editor, so every cast fails and an empty QVariant comes back.
    QWidget *editor = m_editors.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        return memo->toPlainText();
    if (auto *date = qobject_cast<QDateTimeEdit *>(editor)) {
        const QDateTime d = date->dateTime();
        // A date at or below kNoDate comes back as a null QDateTime value, so the record gets no
        // date.
        return d <= kNoDate ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(d);
    }
    return {};
}

void TFPartnerInfo::setValue(const QString &column, const QVariant &value)
{
    QWidget *editor = m_editors.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(value.toString());
        line->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Clearing the index first lets the edit text show a value that is not in the list.
        combo->setCurrentIndex(-1);
        combo->setEditText(value.toString());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        memo->setPlainText(value.toString());
    } else if (auto *date = qobject_cast<QDateTimeEdit *>(editor)) {
        const QDateTime d = value.toDateTime();
        // An invalid or missing date shows as kNoDate, which the editor draws blank.
        date->setDateTime(d.isValid() ? d : kNoDate);
    }
}

QVariantMap TFPartnerInfo::values() const
{
    QVariantMap map;
    for (const PartnerField &field : info().fields)
        map.insert(field.column, value(field.column));
    return map;
}

void TFPartnerInfo::refuseSecondDefault()
{
    m_ui.info(QString::fromUtf8(partnertexts::OneDefault));
    // The box is unchecked, so the next save goes through as a non-default record.
    m_default->setChecked(false);
}

bool TFPartnerInfo::save(SaveButton button)
{
    const bool isDefault = m_default->isChecked();
    // After 保存并新增 the dialog makes a new record, so it checks the default as for one.
    const int id = m_mode == PartnerDialogMode::Edit ? m_id : 0;
    int savedId = 0;
    try {
        // Checked before writing; a Refusal from SavePartner covers a default made by another
        // window since then.
        if (isDefault && PartnerDefaultTaken(session().book(), m_kind, id)) {
            refuseSecondDefault();
            return false;
        }
        savedId = SavePartner(session().book(), m_kind, id, values(), isDefault);
    } catch (const Refusal &) {
        // Another window made a default meanwhile.
        refuseSecondDefault();
        return false;
    } catch (const DbError &e) {
        ShowFailure(m_ui, e);
        return false;
    }
    if (savedId == 0) {
        // The record was deleted while the dialog was open.
        m_ui.info(QString::fromUtf8(partnertexts::Missing));
        return false;
    }
    // Emitted before closing or clearing, with the id SavePartner returned.
    emit saved(savedId);
    if (button == SaveButton::Close) {
        accept();
    } else {
        clearEditors();
        // From here on the form makes a new record, so the next save writes with id 0.
        m_mode = PartnerDialogMode::New;
        m_id = 0;
        // Focus goes back to the first field's editor.
        if (QWidget *first = m_editors.value(info().fields.first().column))
            first->setFocus();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The four dialogs: the kind and which fields take a whole row.

TFClientInfo::TFClientInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFPartnerInfo(session, ui, PartnerKind::Client, {QStringLiteral("Comp"), QStringLiteral("Address")},
                    parent)
{}

TFProvideInfo::TFProvideInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFPartnerInfo(session, ui, PartnerKind::Supplier, {QStringLiteral("PName"), QStringLiteral("PAddress")},
                    parent)
{}

TFEmployeeInfo::TFEmployeeInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFPartnerInfo(session, ui, PartnerKind::Employee, {QStringLiteral("Address")}, parent)
{}

TFDepotInfo::TFDepotInfo(Session &session, Interaction &ui, QWidget *parent)
    : TFPartnerInfo(session, ui, PartnerKind::Depot, {QStringLiteral("Name"), QStringLiteral("Address")},
                    parent)
{}

} // namespace quorlin
