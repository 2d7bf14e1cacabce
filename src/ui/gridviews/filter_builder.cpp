/*
 * Runs the grid's filter builder: each condition is a Row of widgets inside a frame in
 * m_rowsLayout, and m_rows keeps those rows in on-screen order. Choosing a field rebuilds the
 * row's operator list and value editors for that field's kind. Choosing an operator shows as many
 * value editors as the operator takes. filter() reads the rows back into a GridFilter, and apply()
 * checks it with FilterProblem before emitting applied(). m_currentRow follows the last row the
 * user touched, so "remove" knows which row to drop.
 */
#include "filter_builder.h"

#include "base/interaction.h"
#include "grid_texts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Dynamic property set on every value editor to hold its FilterValueKind, so setCondition can read
// the kind back from the widget itself.
constexpr auto kKindProperty = "filterKind";

} // namespace

FilterBuilderDialog::FilterBuilderDialog(const QList<FieldConfig> &fields, Interaction &ui, QWidget *parent)
    : QDialog(parent), m_fields(fields), m_ui(ui)
{
    const GridTexts &t = LocalizeGridTexts();
    setWindowTitle(t.filterBuilderCaption);
    setObjectName(QStringLiteral("FilterBuilder"));
    resize(620, 320);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(t.showRowsWhere, this));

    auto *joinLine = new QHBoxLayout;
    auto *root = new QLabel(t.root, this);
    root->setStyleSheet(QStringLiteral("color:#2a5db0;font-weight:bold"));
    joinLine->addWidget(root);
    m_join = new QComboBox(this);
    m_join->setObjectName(QStringLiteral("join"));
    // The item data is the matchAny flag, so index 0 means false and index 1 means true;
    // setMatchAny and filter() both rely on this order.
    m_join->addItem(FilterJoinText(false), false);
    m_join->addItem(FilterJoinText(true), true);
    joinLine->addWidget(m_join);
    joinLine->addWidget(new QLabel(t.appliesTo, this));
    joinLine->addStretch();
    layout->addLayout(joinLine);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(holder);
    m_rowsLayout->setContentsMargins(16, 4, 4, 4);
    m_rowsLayout->setSpacing(4);
    // The trailing stretch keeps the condition rows packed at the top; addCondition inserts each
    // new frame just before it.
    m_rowsLayout->addStretch();
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    auto *hint = new QLabel(t.use + QStringLiteral(" _ ") + t.anySingleCharacter + QStringLiteral("，") +
                                t.use + QStringLiteral(" % ") + t.anySeriesOfCharacters,
                            this);
    hint->setStyleSheet(QStringLiteral("color:#6b7484"));
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(t.addCondition, this);
    add->setObjectName(QStringLiteral("addCondition"));
    add->setToolTip(t.addHint);
    auto *remove = new QPushButton(t.removeRow, this);
    remove->setObjectName(QStringLiteral("removeRow"));
    auto *clear = new QPushButton(t.clearAll, this);
    clear->setObjectName(QStringLiteral("clearAll"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *ok = new QPushButton(t.ok, this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(t.cancel, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *applyButton = new QPushButton(t.apply, this);
    applyButton->setObjectName(QStringLiteral("apply"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Removes the row last touched when it still exists, otherwise the last row; with no rows
        // the index is -1, which removeCondition ignores.
        removeCondition(m_currentRow >= 0 && m_currentRow < m_rows.size() ? m_currentRow
                                                                          : int(m_rows.size()) - 1);
    });
    connect(clear, &QPushButton::clicked, this, &FilterBuilderDialog::clearConditions);
    connect(ok, &QPushButton::clicked, this, &FilterBuilderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FilterBuilderDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &FilterBuilderDialog::apply);
}

// Matches case-insensitively on oldFieldName and returns the first hit, or nullptr when no
// configured field has that name.
const FieldConfig *FilterBuilderDialog::fieldNamed(const QString &name) const
{
    for (const FieldConfig &f : m_fields) {
        if (f.oldFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Walks up the parent chain, so any widget inside a row's frame maps to that row. The signal
// lambdas capture widget pointers rather than indexes because indexes shift when an earlier row is
// removed.
int FilterBuilderDialog::rowOf(const QObject *widget) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QObject *o = widget;
        while (o) {
            if (o == m_rows.at(i).frame)
                return int(i);
            o = o->parent();
        }
    }
    return -1;
}

QWidget *FilterBuilderDialog::makeValueEditor(FilterValueKind kind, QWidget *parent) const
{
    QWidget *editor = nullptr;
    switch (kind) {
    case FilterValueKind::Date: {
        // Date editors start on today's date; Flag combos list true first and false second, which
        // setEditorValue relies on.
        auto *date = new QDateEdit(QDate::currentDate(), parent);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        editor = date;
        break;
    }
    case FilterValueKind::Flag: {
        auto *box = new QComboBox(parent);
        box->addItem(QStringLiteral("是"), true);
        box->addItem(QStringLiteral("否"), false);
        editor = box;
        break;
    }
    case FilterValueKind::Number:
    case FilterValueKind::Text: {
        auto *line = new QLineEdit(parent);
        line->setPlaceholderText(LocalizeGridTexts().empty);
        editor = line;
        break;
    }
    }
    editor->setProperty(kKindProperty, int(kind));
    editor->setMinimumWidth(130);
    return editor;
}

// Number and Text conditions both come back as the raw line-edit text; whether a number parses is
// checked later by FilterProblem in apply().
QVariant FilterBuilderDialog::editorValue(const QWidget *editor, FilterValueKind kind)
{
    if (!editor)
        return {};
    switch (kind) {
    case FilterValueKind::Date:
        return static_cast<const QDateEdit *>(editor)->date();
    case FilterValueKind::Flag:
        return static_cast<const QComboBox *>(editor)->currentData().toBool();
    case FilterValueKind::Number:
    case FilterValueKind::Text:
        break;
    }
    return static_cast<const QLineEdit *>(editor)->text();
}

void FilterBuilderDialog::setEditorValue(QWidget *editor, FilterValueKind kind, const QVariant &value)
{
    // An invalid value leaves the editor as it was, so a one-operand condition keeps the default
    // in its second editor.
    if (!editor || !value.isValid())
        return;
    switch (kind) {
    case FilterValueKind::Date: {
        // Accepts a QDate, or a string whose first ten characters are in yyyy-MM-dd form; an
        // unparseable date keeps the current date.
        QDate d = value.typeId() == QMetaType::QDate
                      ? value.toDate()
                      : QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            static_cast<QDateEdit *>(editor)->setDate(d);
        return;
    }
    case FilterValueKind::Flag: {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(value.toBool() ? 0 : 1);
        return;
    }
    case FilterValueKind::Number:
    case FilterValueKind::Text:
        break;
    }
    static_cast<QLineEdit *>(editor)->setText(value.toString());
}

int FilterBuilderDialog::addCondition(const QString &field)
{
    // Returns -1 with no fields to choose from, so callers such as setFilter pass -1 on to
    // setCondition, which ignores it.
    if (m_fields.isEmpty())
        return -1;
    Row row;
    // Created without a parent; insertWidget reparents it into the holder, and deleting it in
    // removeCondition deletes every widget of the row.
    row.frame = new QWidget;
    auto *line = new QHBoxLayout(row.frame);
    line->setContentsMargins(0, 0, 0, 0);
    row.field = new QComboBox(row.frame);
    row.field->setObjectName(QStringLiteral("field"));
    for (const FieldConfig &f : std::as_const(m_fields))
        row.field->addItem(f.displayName, f.oldFieldName);
    row.op = new QComboBox(row.frame);
    row.op->setObjectName(QStringLiteral("operator"));
    row.op->setMinimumWidth(90);
    row.andLabel = new QLabel(FilterJoinText(false), row.frame);
    line->addWidget(row.field);
    line->addWidget(row.op);
    line->addStretch();
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.frame);
    // m_rows stores a copy of the pointers, so the editors fieldChanged creates are recorded only
    // in m_rows[index] and never in the local row.
    m_rows << row;
    const int index = int(m_rows.size()) - 1;
    m_currentRow = index;

    if (!field.isEmpty()) {
        const int at = row.field->findData(field, Qt::UserRole, Qt::MatchFixedString);
        if (at >= 0)
            row.field->setCurrentIndex(at);
    }
    // Called directly because the field is chosen before the signal handlers are connected; this
    // builds the first operator list and editors.
    fieldChanged(m_rows[index]);
    QComboBox *fieldBox = row.field;
    QComboBox *opBox = row.op;
    connect(fieldBox, &QComboBox::currentIndexChanged, this, [this, fieldBox] {
        const int r = rowOf(fieldBox);
        if (r >= 0) {
            m_currentRow = r;
            fieldChanged(m_rows[r]);
        }
    });
    connect(opBox, &QComboBox::currentIndexChanged, this, [this, opBox] {
        const int r = rowOf(opBox);
        if (r >= 0) {
            m_currentRow = r;
            operatorChanged(m_rows[r]);
        }
    });
    return index;
}

void FilterBuilderDialog::fieldChanged(Row &row)
{
    const FieldConfig *f = fieldNamed(row.field->currentData().toString());
    const FilterValueKind kind = f ? FilterKindOf(*f) : FilterValueKind::Text;
    // Blocks the operator signals while the list is refilled, so the handler does not call
    // operatorChanged against editors that are about to be deleted.
    const QSignalBlocker block(row.op);
    const int previous = row.op->currentData().isValid() ? row.op->currentData().toInt() : -1;
    row.op->clear();
    for (FilterOperator op : FilterOperatorsFor(kind))
        row.op->addItem(FilterOperatorText(op), int(op));
    // Keeps the previous operator when the new kind offers it too (for example, moving between two
    // text fields); otherwise the first operator is chosen.
    const int keep = row.op->findData(previous);
    row.op->setCurrentIndex(keep >= 0 ? keep : 0);

    auto *line = static_cast<QHBoxLayout *>(row.frame->layout());
    // Deleting nullptr on a row's first build does nothing; on later builds the old editors go
    // away before new ones of the new kind replace them.
    delete row.value;
    delete row.value2;
    row.value = makeValueEditor(kind, row.frame);
    row.value2 = makeValueEditor(kind, row.frame);
    // Positions 2 to 4 place the editors and the label after the field and operator combos and
    // before the stretch.
    line->insertWidget(2, row.value);
    line->insertWidget(3, row.andLabel);
    line->insertWidget(4, row.value2);
    operatorChanged(row);
}

void FilterBuilderDialog::operatorChanged(Row &row)
{
    const auto op = FilterOperator(row.op->currentData().toInt());
    // An operand count of 0 hides both editors, 1 shows only the first, and 2 shows both joined by
    // the label.
    const int operands = FilterOperandCount(op);
    row.value->setVisible(operands >= 1);
    row.andLabel->setVisible(operands == 2);
    row.value2->setVisible(operands == 2);
}

void FilterBuilderDialog::setCondition(int index, const QString &field, FilterOperator op,
                                       const QVariant &value, const QVariant &value2)
{
    if (index < 0 || index >= m_rows.size())
        return;
    Row &row = m_rows[index];
    const int at = row.field->findData(field, Qt::UserRole, Qt::MatchFixedString);
    // Changing the index fires the field handler, which rebuilds the operators and editors; when
    // the field is already current nothing is rebuilt.
    if (at >= 0 && at != row.field->currentIndex())
        row.field->setCurrentIndex(at); // rebuilds the operator list and the editors
    const int opAt = row.op->findData(int(op));
    if (opAt >= 0)
        row.op->setCurrentIndex(opAt);
    // Called explicitly because setCurrentIndex emits nothing when the operator was already
    // selected, and the editors' visibility must still match it.
    operatorChanged(row);
    // The kind comes from the editor's property, so it stays right even when `field` matched no
    // item and the row kept its former field.
    const auto kind = FilterValueKind(row.value->property(kKindProperty).toInt());
    setEditorValue(row.value, kind, value);
    setEditorValue(row.value2, kind, value2);
}

void FilterBuilderDialog::removeCondition(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    delete m_rows.at(index).frame;
    m_rows.removeAt(index);
    // Clamps the current row: with three rows and the current at 2, removing row 2 leaves min(2,
    // 1) = 1; removing the last row gives -1.
    m_currentRow = qMin(m_currentRow, int(m_rows.size()) - 1);
}

void FilterBuilderDialog::clearConditions()
{
    while (!m_rows.isEmpty())
        removeCondition(int(m_rows.size()) - 1);
}

void FilterBuilderDialog::setMatchAny(bool any)
{
    m_join->setCurrentIndex(any ? 1 : 0);
}

void FilterBuilderDialog::setFilter(const GridFilter &filter)
{
    clearConditions();
    setMatchAny(filter.matchAny);
    // addCondition already selects c.field, so setCondition only has to set the operator and the
    // values.
    for (const FilterCondition &c : filter.conditions) {
        const int row = addCondition(c.field);
        setCondition(row, c.field, c.op, c.value, c.value2);
    }
}

GridFilter FilterBuilderDialog::filter() const
{
    GridFilter filter;
    filter.matchAny = m_join->currentData().toBool();
    for (const Row &row : m_rows) {
        const FieldConfig *f = fieldNamed(row.field->currentData().toString());
        // A row whose chosen name no longer matches a configured field is left out of the filter.
        if (!f)
            continue;
        FilterCondition c;
        c.field = f->oldFieldName;
        c.caption = f->displayName;
        c.kind = FilterKindOf(*f);
        c.op = FilterOperator(row.op->currentData().toInt());
        const int operands = FilterOperandCount(c.op);
        // Values are read only for the operands the operator uses, so a hidden editor never leaks
        // a stale value into the condition.
        if (operands >= 1)
            c.value = editorValue(row.value, c.kind);
        if (operands == 2)
            c.value2 = editorValue(row.value2, c.kind);
        filter.conditions << c;
    }
    return filter;
}

bool FilterBuilderDialog::apply()
{
    const GridFilter current = filter();
    const QString problem = FilterProblem(current);
    // The problem text itself is not shown; any problem gives the same invalid-value warning, and
    // the dialog stays open.
    if (!problem.isEmpty()) {
        const GridTexts &t = LocalizeGridTexts();
        m_ui.warn(t.invalidValue, t.cannotBuildFilter);
        return false;
    }
    emit applied(current);
    return true;
}

void FilterBuilderDialog::accept()
{
    // Closes only when apply() accepted the values, so "确定" with a bad value behaves like a
    // refused "运用".
    if (apply())
        QDialog::accept();
}

} // namespace quorlin
