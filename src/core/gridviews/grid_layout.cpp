/*
 * Turns a key's field rows into plain-data plans for grid columns and card rows. Each planner
 * first keeps only the rows that have a column and belong to the data set, then finds the entry
 * bound to "ID". The table planner appends a hidden key column when there is none. The bill
 * planner reports the price, amount and total columns and makes the first two editable. The card
 * planner puts at most one picture row first and gives the fourth non-picture field's place to a
 * category row.
 */
#include "grid_layout.h"

namespace quorlin {

namespace {

bool inDataSet(const FieldConfig &row, const QStringList &dataSetFields)
{
    // An empty field list filters nothing. Otherwise the field name must be in the list, with
    // letter case ignored.
    return dataSetFields.isEmpty() || dataSetFields.contains(row.oldFieldName, Qt::CaseInsensitive);
}

QList<FieldConfig> columnRows(const QList<FieldConfig> &rows, const QStringList &dataSetFields)
{
    QList<FieldConfig> columns;
    for (const FieldConfig &row : rows) {
        if (row.hasColumn() && inDataSet(row, dataSetFields))
            columns << row;
    }
    return columns;
}

// The match is exact and case-sensitive, unlike inDataSet. The first match is returned, or -1 when
// none matches.
int indexOfField(const QList<FieldConfig> &columns, QLatin1String field)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).oldFieldName == field)
            return int(i);
    }
    return -1;
}

FieldConfig addedKeyColumn()
{
    FieldConfig key;
    key.oldFieldName = QLatin1String(KeyFieldName);
    key.displayName = QString::fromUtf8(AddedKeyCaption);
    key.defaultDisplayName = key.displayName;
    key.displayWidth = MinColumnWidth;
    key.isHideDisplay = true;
    return key;
}

} // namespace

GridColumnPlan PlanGridColumns(const QList<FieldConfig> &rows, const QStringList &dataSetFields)
{
    GridColumnPlan plan;
    plan.columns = columnRows(rows, dataSetFields);
    plan.keyColumn = indexOfField(plan.columns, QLatin1String(KeyFieldName));
    if (plan.keyColumn < 0) {
        plan.columns << addedKeyColumn();
        // The appended key column is always last: with five planned columns, keyColumn becomes 5.
        plan.keyColumn = int(plan.columns.size() - 1);
    }
    return plan;
}

GridColumnPlan PlanBillGridColumns(const QList<FieldConfig> &rows, const QStringList &dataSetFields)
{
    GridColumnPlan plan;
    plan.columns = columnRows(rows, dataSetFields);
    plan.keyColumn = indexOfField(plan.columns, QLatin1String(KeyFieldName));
    plan.priceColumn = indexOfField(plan.columns, QLatin1String("Price"));
    plan.amountColumn = indexOfField(plan.columns, QLatin1String("Amount"));
    plan.totalPriceColumn = indexOfField(plan.columns, QLatin1String("TotalPrice"));
    // Only Price and Amount are forced editable, and an absent one (-1) is skipped. TotalPrice
    // keeps the isModify of its row.
    for (int editable : {plan.priceColumn, plan.amountColumn}) {
        if (editable >= 0)
            plan.columns[editable].isModify = true;
    }
    return plan;
}

CardPlan PlanCardRows(const QList<FieldConfig> &rows, const QStringList &dataSetFields)
{
    CardPlan plan;
    QList<FieldConfig> shown;
    for (const FieldConfig &row : rows) {
        if (row.hasColumn() && inDataSet(row, dataSetFields))
            shown << row;
    }

    // break stops at the first picture field. Later picture fields get no row at all, because the
    // second loop skips every picture field.
    for (const FieldConfig &row : shown) {
        if (row.isPicture()) {
            CardRow picture;
            picture.kind = CardRow::Kind::Picture;
            picture.field = row;
            picture.captionShown = false;
            picture.visible = !row.isHideDisplay;
            plan.rows << picture;
            break;
        }
    }

    int count = 0;
    for (const FieldConfig &row : shown) {
        if (row.isPicture())
            continue;
        ++count;
        CardRow card;
        // The fourth non-picture field is used up by the category row: it gets no row and is never
        // checked as a key. Fields A, B, C, D and E give rows A, B, C, the category row, then E.
        if (count == 4) {
            card.kind = CardRow::Kind::Category;
            card.field.displayName = QString::fromUtf8(CardCategoryCaption);
            plan.rows << card;
            continue;
        }
        card.field = row;
        // Counts 1 to 3 show no caption. From count 5 on, the caption shows.
        card.captionShown = count > 3;
        card.visible = !row.isHideDisplay;
        // keyRow indexes plan.rows, so it counts the picture row when there is one.
        if (row.isKey() && plan.keyRow < 0)
            plan.keyRow = int(plan.rows.size());
        plan.rows << card;
    }
    return plan;
}

} // namespace quorlin
