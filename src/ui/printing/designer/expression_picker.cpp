/*
 * Builds a dialog that lists data-set fields, system variables and template variables in a
 * two-column tree, and turns the current entry plus the chosen aggregate and band into an
 * expression in a line edit. Changing the current entry or either combo box rewrites the text
 * through rebuildExpression. Any change to the text, typed or rebuilt, reruns updateSample, which
 * evaluates it against the bound data and shows the value or the first error. groups, entries and
 * choose drive the tree by caption text as a click would. The dialog's use sets the syntax: a
 * condition is a bare expression, memo text is wrapped in square brackets.
 */
#include "expression_picker.h"

#include "printing/report_data.h"
#include "printing/report_expressions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// What a list entry stands for.
enum EntryRole { KindRole = Qt::UserRole, ReferenceRole };
// Kinds start at 1 so that 0, which group captions read because they carry no kind data, means
// "not an entry"; the double-click handler and rebuildExpression rely on this.
enum EntryKind { FieldEntry = 1, SystemEntry, VariableEntry };

// This order is the order shown under the system-variables group.
const QStringList kSystemVariables = {
    QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Date"),
    QStringLiteral("Time"),  QStringLiteral("Line#"),
};

// Gives the second-column hint for each listed system variable; any other name gets an empty hint.
QString systemVariableHint(const QString &name)
{
    if (name == QLatin1String("Page#"))
        return QStringLiteral("页码");
    if (name == QLatin1String("TotalPages#"))
        return QStringLiteral("总页数");
    if (name == QLatin1String("Date"))
        return QStringLiteral("打印日期");
    if (name == QLatin1String("Time"))
        return QStringLiteral("打印时间");
    if (name == QLatin1String("Line#"))
        return QStringLiteral("行号");
    return {};
}

} // namespace

ExpressionPickerDialog::ExpressionPickerDialog(const ReportDataSets *data, const QStringList &dataBands,
                                               const QList<std::pair<QString, QString>> &variables, Use use,
                                               QWidget *parent)
    : QDialog(parent), m_data(data), m_use(use)
{
    setWindowTitle(use == Use::Condition ? QStringLiteral("选择分组条件") : QStringLiteral("插入表达式"));
    resize(500, 540);

    m_tree = new QTreeWidget;
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("说明")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);

    // Without data, only system variables and template variables are listed.
    if (data) {
        for (const QString &name : data->names()) {
            const BoundDataSet *set = data->find(name);
            // A name that finds no set is skipped, so no empty data-set group appears.
            if (!set)
                continue;
            auto *groupItem = new QTreeWidgetItem(m_tree, {name, QStringLiteral("数据集")});
            for (const QString &field : set->exposedNames()) {
                auto *item = new QTreeWidgetItem(groupItem, {field});
                item->setData(0, KindRole, FieldEntry);
                // Holds the quoted reference: set orders, field price gives orders."price";
                // rebuildExpression adds brackets later.
                item->setData(0, ReferenceRole, QStringLiteral("%1.\"%2\"").arg(name, field));
            }
            groupItem->setExpanded(true);
        }
    }
    // The system group is always added, so groups() is never empty.
    auto *system = new QTreeWidgetItem(m_tree, {systemVariablesCaption()});
    for (const QString &name : kSystemVariables) {
        auto *item = new QTreeWidgetItem(system, {name, systemVariableHint(name)});
        item->setData(0, KindRole, SystemEntry);
        item->setData(0, ReferenceRole, name);
    }
    system->setExpanded(true);
    // The variables group appears only when variables exist; each pair gives the name and its
    // description column.
    if (!variables.isEmpty()) {
        auto *group = new QTreeWidgetItem(m_tree, {variablesCaption()});
        for (const auto &variable : variables) {
            auto *item = new QTreeWidgetItem(group, {variable.first, variable.second});
            item->setData(0, KindRole, VariableEntry);
            item->setData(0, ReferenceRole, variable.first);
        }
        group->setExpanded(true);
    }

    m_aggregate = new QComboBox;
    // Each entry carries its Aggregate value as data, so setAggregate and rebuildExpression map
    // between index and value with findData and currentData.
    m_aggregate->addItem(QStringLiteral("（不合计）"), int(NoAggregate));
    m_aggregate->addItem(QStringLiteral("SUM 求和"), int(Sum));
    m_aggregate->addItem(QStringLiteral("AVG 平均"), int(Avg));
    m_aggregate->addItem(QStringLiteral("MIN 最小"), int(Min));
    m_aggregate->addItem(QStringLiteral("MAX 最大"), int(Max));
    m_aggregate->addItem(QStringLiteral("COUNT 计数"), int(Count));
    m_band = new QComboBox;
    // The first entry's empty data means the band the memo sits in; setAggregate falls back to it
    // for unknown bands.
    m_band->addItem(QStringLiteral("（所在数据区域）"), QString());
    for (const QString &band : dataBands)
        m_band->addItem(band, band);
    m_expression = new QLineEdit;
    m_sample = new QLabel;
    m_sample->setWordWrap(true);
    m_sample->setStyleSheet(QStringLiteral("color: #555;"));
    m_sample->setToolTip(QStringLiteral("字段取第一条记录的值，合计取全部记录"));

    auto *form = new QFormLayout;
    if (use == Use::MemoText) {
        auto *aggregateRow = new QHBoxLayout;
        aggregateRow->addWidget(m_aggregate, 1);
        aggregateRow->addWidget(new QLabel(QStringLiteral("区域")));
        aggregateRow->addWidget(m_band, 1);
        form->addRow(QStringLiteral("合计"), aggregateRow);
    } else {
        // A condition takes no aggregate: the boxes stay (the expression is built from them), hidden and
        // owned by the dialog, so they go with it.
        m_aggregate->setParent(this);
        m_band->setParent(this);
        m_aggregate->hide();
        m_band->hide();
    }
    form->addRow(QStringLiteral("表达式"), m_expression);
    form->addRow(QString(), m_sample);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(use == Use::Condition ? QStringLiteral("选择分组所依据的字段：")
                                                  : QStringLiteral("双击字段或变量插入，可选合计方式："));
    layout->addWidget(hint);
    layout->addWidget(m_tree, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // choose() sets the current item too, so it rebuilds the expression exactly as a click does.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { rebuildExpression(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Group captions read kind 0 and do not close the dialog.
        if (item->data(0, KindRole).toInt() != 0)
            accept();
    });
    connect(m_aggregate, &QComboBox::currentIndexChanged, this, [this] { rebuildExpression(); });
    connect(m_band, &QComboBox::currentIndexChanged, this, [this] { rebuildExpression(); });
    connect(m_expression, &QLineEdit::textChanged, this, [this] { updateSample(); });
    // Run once so the label shows the no-data message, or stays empty, before any choice is made.
    updateSample();
}

QStringList ExpressionPickerDialog::groups() const
{
    QStringList result;
    // Captions come in tree order: data sets in the order names() gives, then the system group,
    // then variables when present.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        result << m_tree->topLevelItem(i)->text(0);
    return result;
}

QStringList ExpressionPickerDialog::entries(const QString &group) const
{
    QStringList result;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        // Groups sharing a caption have their entries joined.
        if (top->text(0) != group)
            continue;
        for (int c = 0; c < top->childCount(); ++c)
            result << top->child(c)->text(0);
    }
    return result;
}

// Picks the first match in the first matching group; setCurrentItem then fires the rebuild. On no
// match nothing changes.
bool ExpressionPickerDialog::choose(const QString &group, const QString &entry)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_tree->topLevelItem(i);
        if (top->text(0) != group)
            continue;
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->text(0) == entry) {
                m_tree->setCurrentItem(top->child(c));
                return true;
            }
        }
    }
    return false;
}

void ExpressionPickerDialog::setAggregate(Aggregate aggregate, const QString &band)
{
    // A band that is not offered falls back to index 0, the enclosing band.
    const int bandIndex = m_band->findData(band);
    m_band->setCurrentIndex(bandIndex < 0 ? 0 : bandIndex);
    m_aggregate->setCurrentIndex(m_aggregate->findData(int(aggregate)));
}

QString ExpressionPickerDialog::expression() const
{
    return m_expression->text();
}

QString ExpressionPickerDialog::sampleText() const
{
    return m_sample->text();
}

// Rebuilds the text from the current tree entry and the two boxes. When there is nothing to build,
// it leaves the current text, including user edits, unchanged.
void ExpressionPickerDialog::rebuildExpression()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    const int kind = item ? item->data(0, KindRole).toInt() : 0;
    const QString reference = item ? item->data(0, ReferenceRole).toString() : QString();
    const auto aggregate = Aggregate(m_aggregate->currentData().toInt());
    const QString band = m_band->currentData().toString();

    // Conditions ignore aggregate and band: fields and variables become <orders."price">, system
    // variables stay bare, e.g. Page#; group captions leave the text as is.
    if (m_use == Use::Condition) {
        if (kind == FieldEntry || kind == VariableEntry)
            m_expression->setText(QStringLiteral("<%1>").arg(reference));
        else if (kind == SystemEntry)
            m_expression->setText(reference);
        return;
    }
    // COUNT needs no entry, so it is handled before the kind check and works even with a group or
    // nothing selected.
    if (aggregate == Count) {
        // COUNT names its band; without a choice, the first data band.
        const QString counted = !band.isEmpty()       ? band
                                : m_band->count() > 1 ? m_band->itemData(1).toString()
                                                      : QString();
        if (!counted.isEmpty())
            m_expression->setText(QStringLiteral("[COUNT(%1)]").arg(counted));
        return;
    }
    // Nothing is selected, or a group caption is current: the current text stays.
    if (kind == 0)
        return;
    if (aggregate == NoAggregate) {
        // Examples: [orders."price"] or [Page#].
        m_expression->setText(QStringLiteral("[%1]").arg(reference));
        return;
    }
    // Indexed by Aggregate value; NoAggregate and Count returned earlier, so only indices 1 to 4
    // (Sum to Max) reach here.
    static const char *const names[] = {"", "SUM", "AVG", "MIN", "MAX"};
    // SUM of orders."price" over MasterData1 gives [SUM(<orders."price">,MasterData1)]; without a
    // band, [SUM(<orders."price">)]. System variables go in without angle brackets.
    const QString argument = kind == SystemEntry ? reference : QStringLiteral("<%1>").arg(reference);
    QString call = QString::fromLatin1(names[aggregate]) + QLatin1Char('(') + argument;
    if (!band.isEmpty())
        call += QLatin1Char(',') + band;
    call += QLatin1Char(')');
    m_expression->setText(QStringLiteral("[%1]").arg(call));
}

void ExpressionPickerDialog::updateSample()
{
    const QString text = m_expression->text();
    // With data bound, empty text clears the label; with no data sets, the no-data message shows
    // whatever the text is.
    if (text.isEmpty() || !m_data || m_data->names().isEmpty()) {
        m_sample->setText(m_data && !m_data->names().isEmpty()
                              ? QString()
                              : QStringLiteral("（没有绑定数据，无法显示示例值）"));
        return;
    }
    // The page, total-pages and line counters are set to 1 under both the # name and the bare
    // name, so the sample stands for the first line of a one-page print.
    BasicExpressionContext context(*m_data);
    context.setSystemValue(QStringLiteral("Page#"), 1);
    context.setSystemValue(QStringLiteral("Page"), 1);
    context.setSystemValue(QStringLiteral("TotalPages#"), 1);
    context.setSystemValue(QStringLiteral("TotalPages"), 1);
    context.setSystemValue(QStringLiteral("Line#"), 1);
    context.setSystemValue(QStringLiteral("Line"), 1);
    QString value;
    QStringList errors;
    // A condition is a single expression whose ReportError becomes the error. Memo text is a
    // template that collects its errors in the list instead of throwing. Only the first error is
    // shown.
    if (m_use == Use::Condition) {
        const Expression expression = Expression::parse(text);
        try {
            value = expression.evaluate(context).toString();
        } catch (const ReportError &e) {
            errors << e.message();
        }
    } else {
        value = TextTemplate::parse(text).evaluate(context, {}, &errors);
    }
    if (!errors.isEmpty())
        m_sample->setText(QStringLiteral("无法计算：%1").arg(errors.constFirst()));
    else
        m_sample->setText(QStringLiteral("示例值：%1").arg(value));
}

} // namespace quorlin
