#pragma once

#include "grid_config.h"

#include <QList>
#include <QStringList>

namespace quorlin {

// What a grid widget makes from the rows of its key (LoadGridConfig), as plain data, so the rules are
// kept and tested in one place and the widget only turns entries into columns and card rows.
//
// One key may serve several data sets (the bill lines key serves the bill windows and the lines of
// the bill lists), so its rows cover the fields of all of them. With a non-empty `dataSetFields` only
// rows whose field the data set has (letter case ignored) are planned; an empty list plans every row.

// The columns of a table view, in order. Each entry is the row the column is made from:
// oldFieldName to bind, displayName as caption (header centred), columnWidth(), isModify for
// editability, displayFormat for the editor, isVisible() for visibility, footerKind() and
// footerFormat(MoneyFormat(HNum)) for the footer.
struct GridColumnPlan
{
    QList<FieldConfig> columns;
    int keyColumn = -1;   // the column bound to "ID"; -1 only in bill grids without one
    int priceColumn = -1; // bill grids: the columns bound to Price, Amount and TotalPrice
    int amountColumn = -1;
    int totalPriceColumn = -1;
};

// A table grid (CreateGridColumns): one column per row with hasColumn(). When no column is bound to
// "ID", a hidden, read-only column bound to "ID" with the caption "编号" is appended (its FieldConfig
// has id 0 and no VIEWCFG row) and becomes the key column, so the window can always read the keys of
// the selected rows.
GridColumnPlan PlanGridColumns(const QList<FieldConfig> &rows, const QStringList &dataSetFields = {});

// The line grid of the bill windows (CreateBillGridColumns): the same columns, with Price and Amount
// always editable; no key column is added; price, amount and total columns are reported (-1 when
// absent). The window recomputes a line's total only when all three are present.
GridColumnPlan PlanBillGridColumns(const QList<FieldConfig> &rows, const QStringList &dataSetFields = {});

// One row of the card view (the second view of the product list and of stock on hand).
struct CardRow
{
    enum class Kind {
        Picture,  // the first picture field: no caption, four lines high, stretched, read-only
        Category, // the caption "其它信息", expanded, no value
        Field,    // a read-only field row
    };
    Kind kind = Kind::Field;
    FieldConfig field;        // empty for the category row
    bool captionShown = true; // rows 1 to 3 after the picture show their value only
    bool visible = true;      // hidden-display fields get a row that is not shown (the key row)
};

struct CardPlan
{
    QList<CardRow> rows;
    int keyRow = -1; // the row bound to "ID", -1 when none (no row is added for it)
};

// The card rows (CreateCardRows): the first picture field not hidden by the user first; then the
// other fields not hidden by the user, counted from 1, where the fourth gives the category row
// "其它信息" instead of a row of its own. Fields switched off (IsHide) have no card row, like they have
// no column, and hidden-display fields have an invisible row.
CardPlan PlanCardRows(const QList<FieldConfig> &rows, const QStringList &dataSetFields = {});

inline constexpr auto CardCategoryCaption = "其它信息";

} // namespace quorlin
