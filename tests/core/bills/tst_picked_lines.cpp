// Picked rows and line edits: what the line editors and the pickers read and write in PRODTEMP and the
// line tables, and how a pick becomes working lines.
#include "bill_helpers.h"

#include "bills/line_edits.h"
#include "bills/picked_lines.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/db_error.h"

#include <QSqlQuery>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// One PRODTEMP row as the tests read it back. The field order matches the column order of the
// SELECT in pickedRows, so brace-initialising by position puts each column in the right field.
// variantId holds NewProductID and newId holds NewID.
struct PickedRow
{
    QString productId, variantId, newId, spec, color;
    double price = 0, amount = 0, total = 0;
};

// Reads every PRODTEMP row ordered by ID, so the tests can index rows in the order the picks were
// added. Columns are fetched by position, so the SELECT list and PickedRow must stay in the same
// order.
QList<PickedRow> pickedRows(Connection &book)
{
    QList<PickedRow> rows;
    QSqlQuery q = book.exec(QStringLiteral("SELECT ProductID,NewProductID,NewID,Spec,Color,Price,Amount,"
                                           "TotalPrice FROM PRODTEMP ORDER BY ID"));
    while (q.next()) {
        // The positions 0–7 follow the SELECT list: the five texts first, then Price, Amount and
        // TotalPrice as doubles.
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(),
                     q.value(6).toDouble(), q.value(7).toDouble()});
    }
    return rows;
}

} // namespace

// Each slot builds its own BookFixture, so no rows or settings carry over from one slot to the
// next.
class TestPickedLines : public QObject
{
    Q_OBJECT

private slots:
    void addPickedLine_data();
    void addPickedLine();
    void addPickedTransferLine();
    void addPickedProducts();
    void backslashSpecBecomesOneVariant();
    void addPickedVariants();
    void bulkAddIsWholeOrNothing();
    void updatePickedLine();
    void deleteAndClear();
    void pickedLinesQuery();
    void readEditedLine_data();
    void readEditedLine();
    void readLineVariant();
    void updateLines();
    void modeTables();
};

// For example, "four decimals" gives price round4(1.23456) = 1.2346 and total round4(3 × 1.2346) =
// 3.7038. "two decimals" writes these as 1.23 and 3.70, not 3 × 1.23 = 3.69, so the total is taken
// from the round4 price before the HNum rounding.
void TestPickedLines::addPickedLine_data()
{
    QTest::addColumn<int>("hnum");
    QTest::addColumn<double>("typedPrice");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("total");
    // round4 of the typed price, the total round4(q × p); both written with HNum decimals.
    QTest::newRow("plain") << 2 << 12.5 << 3.0 << 12.5 << 37.5;
    QTest::newRow("four decimals") << 4 << 1.23456 << 3.0 << 1.2346 << 3.7038;
    QTest::newRow("two decimals") << 2 << 1.23456 << 3.0 << 1.23 << 3.70;
    // A negative amount is accepted and gives a negative total: 5 × −2 = −10.
    QTest::newRow("negative return") << 2 << 5.0 << -2.0 << 5.0 << -10.0;
    QTest::newRow("zero amount") << 2 << 5.0 << 0.0 << 5.0 << 0.0;
}

void TestPickedLines::addPickedLine()
{
    QFETCH(int, hnum);
    QFETCH(double, typedPrice);
    QFETCH(double, amount);
    QFETCH(double, price);
    QFETCH(double, total);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // HNum is set on the session before the add because AddPickedLine reads it when it writes the
    // price and total.
    f.session().settings.hnum = hnum;
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));

    // The product number is typed with spaces around it; the row stores it trimmed, as checked
    // against "A001" below. The empty second field leaves the variant unnamed.
    const int id = AddPickedLine(f.session(), {shirt,
                                               {},
                                               QStringLiteral("  A001 "),
                                               QStringLiteral("M"),
                                               QStringLiteral("红"),
                                               typedPrice,
                                               amount});
    QVERIFY(id > 0);
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].productId, shirt);
    QVERIFY(rows[0].variantId.isEmpty()); // a purchase pick names no variant yet
    QCOMPARE(rows[0].newId, QStringLiteral("A001"));
    QCOMPARE(rows[0].spec, QStringLiteral("M"));
    QCOMPARE(rows[0].color, QStringLiteral("红"));
    QCOMPARE(rows[0].price, price);
    QCOMPARE(rows[0].amount, amount);
    QCOMPARE(rows[0].total, total);
}

// A transfer pick keeps the variant it was given and the typed price and amount, and it leaves
// TotalPrice at zero.
void TestPickedLines::addPickedTransferLine()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
    const QString variant = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
    AddPickedTransferLine(f.session(), {shirt, variant, QStringLiteral("A001"), QStringLiteral("M"),
                                        QStringLiteral("红"), 7.25, 4});
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].variantId, variant);
    QCOMPARE(rows[0].price, 7.25);
    QCOMPARE(rows[0].amount, 4.0);
    QCOMPARE(rows[0].total, 0.0); // a transfer line has no total
}

// AddPickedProducts returns how many rows it wrote. The unknown id "{GONE}" is skipped without an
// error, so three ids give 2.
void TestPickedLines::addPickedProducts()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 12.5);
    const QString bread = f.addProduct(QStringLiteral("面包"), QStringLiteral("A002"), 3);
    // The C++ literal 'S\\M' puts a single backslash into the stored Spec text. MPrice is set to
    // 99 so the test can show that the pick does not use it.
    f.book().exec(QStringLiteral("UPDATE PRODUCT SET Spec = 'S\\M', Color = '红', MPrice = 99 WHERE ID = ?"),
                  {shirt});

    QCOMPARE(AddPickedProducts(f.session(), {shirt, QStringLiteral("{GONE}"), bread}), 2);
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].productId, shirt);
    QCOMPARE(rows[0].newId, QStringLiteral("A001"));
    QCOMPARE(rows[0].spec, QStringLiteral("S\\M")); // the whole list text
    QCOMPARE(rows[0].color, QStringLiteral("红"));
    // The price is the 12.5 given to addProduct, and the total is price × amount = 12.5 × 1.
    QCOMPARE(rows[0].price, 12.5); // the purchase price, not MPrice
    QCOMPARE(rows[0].total, 12.5);
    QCOMPARE(rows[0].amount, 1.0);
    QCOMPARE(rows[1].productId, bread);
    QCOMPARE(rows[1].spec, QString()); // a product without specs gives an empty text, not NULL
}

// One pick is made by AddPickedProducts with the whole backslash texts, and one by AddPickedLine
// with a typed L/黑 pair that has no variant. Copying into JH1 turns both into working lines, and
// the test expects the lines in pick order.
void TestPickedLines::backslashSpecBecomesOneVariant()
{
    // Confirming a bulk-added product makes one variant of the whole texts; a picked spec/colour pair
    // without a variant yet gets one, and the working line refers to it.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
    f.book().exec(QStringLiteral("UPDATE PRODUCT SET Spec = 'S\\M', Color = '红\\蓝' WHERE ID = ?"), {shirt});
    AddPickedProducts(f.session(), {shirt});
    AddPickedLine(f.session(),
                  {shirt, {}, QStringLiteral("A001"), QStringLiteral("L"), QStringLiteral("黑"), 9, 2});

    // CopyPickedProducts returns the number of working lines it made, one for each picked row.
    QCOMPARE(CopyPickedProducts(f.session(), QStringLiteral("JH1")), 2);
    const QList<BillLine> lines = ReadWorkingLines(f.book(), QStringLiteral("JH1"));
    QCOMPARE(lines.size(), 2);
    for (const BillLine &line : lines) {
        QCOMPARE(
            f.book()
                .scalar(QStringLiteral("SELECT ProductID FROM NEWPRODUCT WHERE ID = ?"), {line.variantId})
                .toString(),
            shirt);
    }
    const std::optional<LineVariant> whole = ReadLineVariant(f.book(), lines[0].variantId);
    QVERIFY(whole);
    QCOMPARE(whole->spec, QStringLiteral("S\\M"));
    QCOMPARE(whole->color, QStringLiteral("红\\蓝"));
    const std::optional<LineVariant> typed = ReadLineVariant(f.book(), lines[1].variantId);
    QVERIFY(typed);
    QCOMPARE(typed->spec, QStringLiteral("L"));
    QCOMPARE(typed->color, QStringLiteral("黑"));
    // The typed pick had price 9 and amount 2, so its working line totals 9 × 2 = 18.
    QCOMPARE(lines[1].totalPrice, M("18"));
}

// AddPickedVariants skips a variant whose product does not exist and an id with no variant, so
// only the first of the three ids is added.
void TestPickedLines::addPickedVariants()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 12.5);
    f.book().exec(QStringLiteral("UPDATE PRODUCT SET Spec = 'S\\M', MPrice = 20 WHERE ID = ?"), {shirt});
    const QString m = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
    // This variant names a product id that is never created.
    const QString orphan = f.addVariant(QStringLiteral("{NO PRODUCT}"), QStringLiteral("X"));

    QCOMPARE(AddPickedVariants(f.session(), {m, orphan, QStringLiteral("{GONE}")}), 1);
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].productId, shirt);
    QCOMPARE(rows[0].variantId, m);
    // Spec and Color come from the variant row. The product's 'S\M' list is ignored here.
    QCOMPARE(rows[0].spec, QStringLiteral("M")); // the variant's own, not the product's list
    QCOMPARE(rows[0].color, QStringLiteral("红"));
    QCOMPARE(rows[0].price, 12.5); // Price, not MPrice
    QCOMPARE(rows[0].total, 12.5);
    QCOMPARE(rows[0].amount, 1.0);
    QCOMPARE(rows[0].newId, QStringLiteral("A001"));
}

// The second INSERT into PRODTEMP is made to fail. The exception must leave no rows behind, so the
// first insert of the same call is undone as well.
void TestPickedLines::bulkAddIsWholeOrNothing()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString a = f.addProduct(QStringLiteral("甲"), QStringLiteral("A001"), 1);
    const QString b = f.addProduct(QStringLiteral("乙"), QStringLiteral("A002"), 2);
    FailNthStatement(f.book(), QStringLiteral("PRODTEMP"), QStringLiteral("INSERT"), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, AddPickedProducts(f.session(), {a, b}));
    QCOMPARE(CountPickedLines(f.book()), 0);
}

// UpdatePickedLine returns true and rewrites amount, price, texts and total when the id exists.
// The total is recomputed as 3 × 2.5 = 7.5. An unknown id returns false.
void TestPickedLines::updatePickedLine()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
    const int id =
        AddPickedLine(f.session(), {shirt, {}, QStringLiteral("A001"), QStringLiteral("M"), {}, 10, 1});

    QVERIFY(UpdatePickedLine(f.session(), id, 3, M("2.5"), QStringLiteral("L"), QStringLiteral("蓝")));
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows[0].amount, 3.0);
    QCOMPARE(rows[0].price, 2.5);
    QCOMPARE(rows[0].total, 7.5);
    QCOMPARE(rows[0].spec, QStringLiteral("L"));
    QCOMPARE(rows[0].color, QStringLiteral("蓝"));
    QVERIFY(!UpdatePickedLine(f.session(), id + 100, 1, M("1"), {}, {}));
}

// The four lines get amounts 1 to 4. Deleting the first and third leaves amounts 2 and 4, still in
// pick order, and ClearPickedLines then removes the rest.
void TestPickedLines::deleteAndClear()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
    QList<int> ids;
    for (int i = 0; i < 4; ++i)
        ids << AddPickedLine(f.session(), {shirt, {}, QStringLiteral("A001"), {}, {}, 1, i + 1.0});
    DeletePickedLines(f.book(), {ids[0], ids[2]});
    const QList<PickedRow> rows = pickedRows(f.book());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].amount, 2.0);
    QCOMPARE(rows[1].amount, 4.0);
    ClearPickedLines(f.book());
    QCOMPARE(CountPickedLines(f.book()), 0);
}

// The listing joins each picked row to its product for Name and Unit. The row for "{GONE}" has no
// product, so only the two shirt rows, with amounts 1 and 2, come back.
void TestPickedLines::pickedLinesQuery()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
    f.book().exec(QStringLiteral("UPDATE PRODUCT SET Unit = '件' WHERE ID = ?"), {shirt});
    AddPickedLine(f.session(), {shirt, {}, QStringLiteral("A001"), {}, {}, 1, 1});
    AddPickedLine(f.session(), {QStringLiteral("{GONE}"), {}, QStringLiteral("X"), {}, {}, 1, 1});
    AddPickedLine(f.session(), {shirt, {}, QStringLiteral("A001"), {}, {}, 1, 2});

    const ListQuery list = PickedLinesQuery(f.book());
    // sortedSql() is run with list.values bound, as a caller of PickedLinesQuery would run it.
    QSqlQuery q = f.book().exec(list.sortedSql(), list.values);
    QList<double> amounts;
    while (q.next()) {
        QCOMPARE(q.value(QStringLiteral("Name")).toString(), QStringLiteral("衬衫"));
        QCOMPARE(q.value(QStringLiteral("Unit")).toString(), QStringLiteral("件"));
        amounts << q.value(QStringLiteral("Amount")).toDouble();
    }
    // A row whose product is gone is not listed; the key lists them in the order they were picked.
    QCOMPARE(amounts, (QList<double>{1, 2}));
}

// The table column holds the LineTable enum as an int, and readEditedLine casts it back. Each
// insert has one placeholder, which takes the variant id. Each row lists the price and amount that
// ReadEditedLine should return.
void TestPickedLines::readEditedLine_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("amount");
    const auto row = [](const char *name, LineTable table, const char *insert, double price, double amount) {
        QTest::newRow(name) << int(table) << QString::fromLatin1(insert) << price << amount;
    };
    row("working", LineTable::Working,
        "INSERT INTO PRODVIEW(SID,NewProductID,Price,Amount) VALUES('X',?,2.5,3)", 2.5, 3);
    row("purchase", LineTable::StockLine,
        "INSERT INTO STOCKPROD(StockID,NewProductID,Price,Amount) VALUES('X',?,4,5)", 4, 5);
    row("purchase return", LineTable::StockBackLine,
        "INSERT INTO STOCKPRODBACK(StockBackID,NewProductID,Price,Amount) VALUES('X',?,4,-1)", 4, -1);
    row("sale", LineTable::SaleLine,
        "INSERT INTO SALEPROD(SaleID,NewProductID,Price,Amount) VALUES('X',?,6,7)", 6, 7);
    row("customer return", LineTable::SaleBackLine,
        "INSERT INTO SALEPRODBACK(SaleBackID,NewProductID,Price,Amount) VALUES('X',?,6,2)", 6, 2);
    row("transfer", LineTable::TransferLine,
        "INSERT INTO SWITCHPROD(SwitchID,NewProductID,Price,Amount) VALUES('X',?,1.5,9)", 1.5, 9);
    // DEPOTCHECK has no price column, so the expected price is 0 and the amount comes from
    // CheckAmount.
    row("count", LineTable::CountLine,
        "INSERT INTO DEPOTCHECK(NewProductID,DepotID,CheckAmount) VALUES(?,1,11)", 0, 11);
    row("picked", LineTable::Picked,
        "INSERT INTO PRODTEMP(NewProductID,ProductID,Spec,Color,Price,Amount) VALUES(?,'P','SS','CC',8,1)", 8,
        1);
}

void TestPickedLines::readEditedLine()
{
    QFETCH(int, table);
    QFETCH(QString, insert);
    QFETCH(double, price);
    QFETCH(double, amount);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 10);
    const QString variant = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
    // insertReturningKey returns the new row's key, and that key is the id that ReadEditedLine
    // looks up.
    const int id = f.book().insertReturningKey(insert, {variant}).toInt();

    const std::optional<EditedLine> line = ReadEditedLine(f.book(), LineTable(table), id);
    QVERIFY(line);
    QCOMPARE(line->id, id);
    QCOMPARE(line->variantId, variant);
    QCOMPARE(line->price, Money::fromDouble(price));
    QCOMPARE(line->amount, amount);
    // Picked rows carry 'P', 'SS' and 'CC' themselves, which differ from the variant's product and
    // texts, so the check shows these come from the row and not from NEWPRODUCT.
    if (LineTable(table) == LineTable::Picked) {
        // A picked row says its product and texts itself.
        QCOMPARE(line->productId, QStringLiteral("P"));
        QCOMPARE(line->spec, QStringLiteral("SS"));
        QCOMPARE(line->color, QStringLiteral("CC"));
    } else {
        QCOMPARE(line->productId, shirt);
        QCOMPARE(line->spec, QStringLiteral("M"));
        QCOMPARE(line->color, QStringLiteral("红"));
        // A line whose variant is gone keeps its figures and has no product.
        f.book().exec(QStringLiteral("DELETE FROM NEWPRODUCT"));
        const std::optional<EditedLine> orphan = ReadEditedLine(f.book(), LineTable(table), id);
        QVERIFY(orphan);
        QVERIFY(orphan->productId.isEmpty());
        QCOMPARE(orphan->amount, amount);
    }
    // A key that was never inserted gives no value for every table.
    QVERIFY(!ReadEditedLine(f.book(), LineTable(table), id + 1000));
}

// ReadLineVariant returns the variant's product and texts for a known id, and no value for an
// unknown id.
void TestPickedLines::readLineVariant()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString shirt = f.addProduct(QStringLiteral("衬衫"));
    const QString variant = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
    const std::optional<LineVariant> found = ReadLineVariant(f.book(), variant);
    QVERIFY(found);
    QCOMPARE(found->productId, shirt);
    QCOMPARE(found->spec, QStringLiteral("M"));
    QVERIFY(!ReadLineVariant(f.book(), QStringLiteral("{GONE}")));
}

// The working line starts at 1 × 1 = 1. After the edit its total is 3 × 1.10 = 3.30, read back
// through ReadWorkingLines on the same SID 'X'. A key one past the inserted row does not exist, so
// the edit returns false.
void TestPickedLines::updateLines()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int line = f.book()
                         .insertReturningKey(
                             QStringLiteral("INSERT INTO PRODVIEW(SID,NewProductID,Price,Amount,TotalPrice) "
                                            "VALUES('X','V',1,1,1)"))
                         .toInt();
    // The edited total is the floating product of amount and price.
    QVERIFY(UpdateWorkingLine(f.session(), line, 3, M("1.10")));
    QCOMPARE(ReadWorkingLines(f.book(), QStringLiteral("X")).first().totalPrice, M("3.30"));
    QCOMPARE(ReadWorkingLines(f.book(), QStringLiteral("X")).first().amount, 3.0);
    QVERIFY(!UpdateWorkingLine(f.session(), line + 1, 3, M("1")));

    const int transfer =
        f.book()
            .insertReturningKey(QStringLiteral("INSERT INTO SWITCHPROD(SwitchID,NewProductID,Price,Amount) "
                                               "VALUES('T','V',2,1)"))
            .toInt();
    // UpdateTransferLineAmount changes only Amount. The Price of 2 stays as inserted, and an
    // unknown key returns false.
    QVERIFY(UpdateTransferLineAmount(f.session(), transfer, 4.5));
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT Amount FROM SWITCHPROD")).toDouble(), 4.5);
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT Price FROM SWITCHPROD")).toDouble(), 2.0);
    QVERIFY(!UpdateTransferLineAmount(f.session(), transfer + 1, 1));
}

// The "New" modes map to no table, while each Edit and View mode maps to the table its line is
// read from. Stock and sale modes share the one LineTableOf name.
void TestPickedLines::modeTables()
{
    QCOMPARE(LineTableOf(StockProdMode::NewPicked), std::nullopt);
    QCOMPARE(LineTableOf(StockProdMode::EditPicked), LineTable::Picked);
    QCOMPARE(LineTableOf(StockProdMode::ViewLocked), LineTable::Working);
    QCOMPARE(LineTableOf(StockProdMode::ViewStockBackLine), LineTable::StockBackLine);
    QCOMPARE(LineTableOf(SaleProdMode::NewCountLine), std::nullopt);
    QCOMPARE(LineTableOf(SaleProdMode::EditCountLine), LineTable::CountLine);
    QCOMPARE(LineTableOf(SaleProdMode::EditTransferLine), LineTable::TransferLine);
    QCOMPARE(LineTableOf(SaleProdMode::ViewSaleBackLine), LineTable::SaleBackLine);
}

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication and no GUI. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPickedLines)
#include "tst_picked_lines.moc"
