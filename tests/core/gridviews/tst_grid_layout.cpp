// What a grid makes of its rows: the columns of table and bill grids with their key, and the card rows.
#include "book_fixture.h"

#include "gridviews/grid_config.h"
#include "gridviews/grid_layout.h"

#include <QTest>
#include <memory>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Rows from "field:flags" texts: d IsDisplay, h IsHide, x IsHideDisplay, m IsModify, p picture.
QList<FieldConfig> rowsOf(const QStringList &texts)
{
    QList<FieldConfig> rows;
    int taxis = 0;
    for (const QString &text : texts) {
        FieldConfig f;
        // `section(':', 0, 0)` keeps the text before the first colon. A text with no colon, such
        // as "Price", gives the whole text as the field and empty flags, so every flag below is
        // false.
        f.oldFieldName = text.section(u':', 0, 0);
        // The caption is the field name with "名" appended, which is why `describe` shows captioned
        // rows as "Unit:Unit名".
        f.displayName = f.oldFieldName + QStringLiteral("名");
        const QString flags = text.section(u':', 1);
        f.isDisplay = flags.contains(u'd');
        f.isHide = flags.contains(u'h');
        f.isHideDisplay = flags.contains(u'x');
        f.isModify = flags.contains(u'm');
        // The flag letters are checked independently, so "pd" makes a picture row that the user
        // has also switched off.
        f.displayFormat = flags.contains(u'p') ? DisplayFormat::Picture : 0;
        // Each row's view position follows its place in the list, so the planners see the rows in
        // the order they are written.
        f.viewTaxis = taxis++;
        rows << f;
    }
    return rows;
}

QStringList fieldsOf(const QList<FieldConfig> &columns)
{
    QStringList out;
    // The output is in column order, so a comparison checks both which columns were kept and their
    // order.
    for (const FieldConfig &f : columns)
        out << f.oldFieldName;
    return out;
}

// A card plan as text: "[pic]Image", "Name" without caption, "Unit:Unit名" with caption, "<其它信息>",
// and a trailing "~" for rows that are not shown.
QStringList describe(const CardPlan &plan)
{
    QStringList out;
    for (const CardRow &r : plan.rows) {
        QString s;
        switch (r.kind) {
        case CardRow::Kind::Picture:
            s = QStringLiteral("[pic]") + r.field.oldFieldName;
            break;
        case CardRow::Kind::Category:
            s = QLatin1Char('<') + r.field.displayName + QLatin1Char('>');
            break;
        case CardRow::Kind::Field:
            s = r.field.oldFieldName + (r.captionShown ? QLatin1Char(':') + r.field.displayName : QString());
            break;
        }
        // The "~" is appended after any caption, as in "ID:ID名~".
        out << s + (r.visible ? QString() : QStringLiteral("~"));
    }
    return out;
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void gridColumns_data();
    void gridColumns();
    void addedKeyColumn();
    void billGridColumns_data();
    void billGridColumns();
    void cardRows_data();
    void cardRows();
    void templateGrids();
};

void TestGridLayout::gridColumns_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("dataSet");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("keyColumn");

    // Name:d and Unit:h are dropped, but ID:x keeps its column. NewID sits at 0, so the key column
    // is 1.
    QTest::newRow("hidden and switched-off rows have no column")
        << QStringList{"NewID", "Name:d", "Unit:h", "ID:x", "Price"} << QStringList{}
        << QStringList{"NewID", "ID", "Price"} << 1;
    // With no ID row, the key column is appended after the planned columns, so its index equals
    // their count, 2.
    QTest::newRow("no ID row: the key column is added")
        << QStringList{"Name", "Unit"} << QStringList{} << QStringList{"Name", "Unit", "ID"} << 2;
    // The switched-off ID row loses its place, and a key column is appended after Name instead.
    QTest::newRow("the ID row hidden by the user: the key column is added")
        << QStringList{"ID:d", "Name"} << QStringList{} << QStringList{"Name", "ID"} << 1;
    // A lowercase "id" row stays an ordinary column, and a separate ID column is still appended at
    // index 2.
    QTest::newRow("the key is matched exactly")
        << QStringList{"id", "Name"} << QStringList{} << QStringList{"id", "Name", "ID"} << 2;
    // StockDate and SID are dropped because they are not in the data set. Name is kept although
    // the data set lists "name", so this match ignores case, unlike the key match in the previous
    // row.
    QTest::newRow("only fields of the data set")
        << QStringList{"StockDate", "Name", "SID:x", "ID:x"} << QStringList{"name", "ID", "Amount"}
        << QStringList{"Name", "ID"} << 1;
    // Even an empty row list yields one column, the key, at 0.
    QTest::newRow("no rows: only the key column") << QStringList{} << QStringList{} << QStringList{"ID"} << 0;
}

void TestGridLayout::gridColumns()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, dataSet);
    QFETCH(QStringList, columns);
    QFETCH(int, keyColumn);

    const GridColumnPlan plan = PlanGridColumns(rowsOf(rows), dataSet);
    QCOMPARE(fieldsOf(plan.columns), columns);
    QCOMPARE(plan.keyColumn, keyColumn);
    // A table grid never marks a price column here, even when a "Price" row is present, as in the
    // first case.
    QCOMPARE(plan.priceColumn, -1);
}

void TestGridLayout::addedKeyColumn()
{
    // Called without a data set, so no field is filtered out by data set membership.
    const GridColumnPlan plan = PlanGridColumns(rowsOf({"Name"}));
    const FieldConfig &key = plan.columns.at(plan.keyColumn);
    QCOMPARE(key.displayName, QStringLiteral("编号"));
    QCOMPARE(key.id, 0);
    // The appended key column takes up a column but is never shown or editable.
    QVERIFY(key.hasColumn() && !key.isVisible() && !key.isModify && key.isKey());
    QCOMPARE(key.columnWidth(), MinColumnWidth);
}

void TestGridLayout::billGridColumns_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("indexes"); // price, amount, total, key
    QTest::addColumn<QStringList>("editable");

    // Price and Amount become editable without the m flag, while TotalPrice does not. ID:x is kept
    // as the key at index 4.
    QTest::newRow("price and amount always editable")
        << QStringList{"NewID", "Price", "Amount", "TotalPrice", "ID:x"}
        << QStringList{"NewID", "Price", "Amount", "TotalPrice", "ID"} << QList<int>{1, 2, 3, 4}
        << QStringList{"Price", "Amount"};
    // Only the m flag makes Remark editable. There is no Price row, so price is -1, and there is
    // no ID row, so key is -1.
    QTest::newRow("other columns follow IsModify")
        << QStringList{"Remark:m", "Amount", "TotalPrice"} << QStringList{"Remark", "Amount", "TotalPrice"}
        << QList<int>{-1, 1, 2, -1} << QStringList{"Remark", "Amount"};
    // Unlike table grids, bill grids append no key column when no ID row exists. The switched-off
    // total also leaves its index at -1.
    QTest::newRow("hidden total and no key: nothing added")
        << QStringList{"Price", "TotalPrice:d", "Name"} << QStringList{"Price", "Name"}
        << QList<int>{0, -1, -1, -1} << QStringList{"Price"};
}

void TestGridLayout::billGridColumns()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, editable);

    const GridColumnPlan plan = PlanBillGridColumns(rowsOf(rows));
    QCOMPARE(fieldsOf(plan.columns), columns);
    QCOMPARE((QList<int>{plan.priceColumn, plan.amountColumn, plan.totalPriceColumn, plan.keyColumn}),
             indexes);
    // Collects the editable field names in column order, to compare with the expected list.
    QStringList modify;
    for (const FieldConfig &f : plan.columns) {
        if (f.isModify)
            modify << f.oldFieldName;
    }
    QCOMPARE(modify, editable);
}

void TestGridLayout::cardRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<int>("keyRow");

    // The picture row moves to the front. The next three shown rows get no caption, and the
    // category row follows them. ID:x stays as a hidden row with its caption, and keyRow is its
    // index, 6.
    QTest::newRow("picture first, three rows without caption, the fourth is the category")
        << QStringList{"NewID", "Name", "SortView", "SName", "Unit", "Image:p", "ID:x"}
        << QStringList{"[pic]Image", "NewID", "Name", "SortView", "<其它信息>", "Unit:Unit名", "ID:ID名~"}
        << 6;
    // Only the first picture gets a picture row. Name:d and B:h are skipped before the three
    // caption-less rows are counted, so A, C and D are those three. With no ID row, keyRow is -1,
    // and cards add no key row.
    QTest::newRow("only the first picture; hidden rows skipped before counting")
        << QStringList{"Image:p", "Name:d", "A", "Photo:p", "B:h", "C", "D", "E"}
        << QStringList{"[pic]Image", "A", "C", "D", "<其它信息>"} << -1;
    // A picture row that is also switched off (d) produces no picture row at all.
    QTest::newRow("a picture hidden by the user gives no picture row")
        << QStringList{"Image:pd", "A", "B"} << QStringList{"A", "B"} << -1;
    // With only two rows no category row is inserted, and ID, being first, is key row 0.
    QTest::newRow("few rows: no category") << QStringList{"ID", "Name"} << QStringList{"ID", "Name"} << 0;
    QTest::newRow("no rows") << QStringList{} << QStringList{} << -1;
}

void TestGridLayout::cardRows()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, card);
    QFETCH(int, keyRow);

    const CardPlan plan = PlanCardRows(rowsOf(rows));
    QCOMPARE(describe(plan), card);
    QCOMPARE(plan.keyRow, keyRow);
}

void TestGridLayout::templateGrids()
{
    // The fixture opens a book holding the template VIEWCFG rows that are loaded below.
    BookFixture fx;
    // On a failed open, the fixture's error text becomes the failure message.
    QVERIFY2(fx.ok(), qPrintable(fx.error()));

    // The product list: its key column is the hidden ID; the card starts with the picture and keeps the
    // number and the name as its first rows.
    const QList<FieldConfig> product = LoadGridConfig(fx.book(), QStringLiteral("PRODUCT"));
    const GridColumnPlan table = PlanGridColumns(product);
    QCOMPARE(table.columns.at(table.keyColumn).oldFieldName, QStringLiteral("ID"));
    QVERIFY(!table.columns.at(table.keyColumn).isVisible());
    QCOMPARE(table.columns.first().oldFieldName, QStringLiteral("NewID"));
    const CardPlan card = PlanCardRows(product);
    QCOMPARE(card.rows.at(0).kind, CardRow::Kind::Picture);
    QCOMPARE(card.rows.at(1).field.oldFieldName, QStringLiteral("NewID"));
    QCOMPARE(card.rows.at(2).field.oldFieldName, QStringLiteral("Name"));
    // The card holds the key row after the leading rows and marks it not visible.
    QVERIFY(card.keyRow > 0 && !card.rows.at(card.keyRow).visible);

    // The bill windows' line grid on the working lines of a bill: price, amount and total are found and
    // the columns of the bill lists' own fields are left out.
    const QStringList workingLines{"ID",       "SID",       "NewProductID", "Amount", "Price", "TotalPrice",
                                   "Operator", "DColor",    "DSpec",        "Name",   "Unit",  "NewID",
                                   "Image",    "Trademark", "Factory",      "Remark"};
    // The working lines serve as the data set, so every column must be one of those fields.
    const GridColumnPlan bill =
        PlanBillGridColumns(LoadGridConfig(fx.book(), QStringLiteral("STOCKPRODTEMP")), workingLines);
    QVERIFY(bill.priceColumn >= 0 && bill.amountColumn >= 0 && bill.totalPriceColumn >= 0);
    for (const FieldConfig &f : bill.columns)
        QVERIFY2(workingLines.contains(f.oldFieldName), qPrintable(f.oldFieldName));
    // Price and amount must be editable and the total must not, matching the bill grid rule in
    // `billGridColumns`.
    QVERIFY(bill.columns.at(bill.priceColumn).isModify && bill.columns.at(bill.amountColumn).isModify);
    QVERIFY(!bill.columns.at(bill.totalPriceColumn).isModify);
}

// Runs the slots with a core application only, without widgets.
QTEST_GUILESS_MAIN(TestGridLayout)
#include "tst_grid_layout.moc"
