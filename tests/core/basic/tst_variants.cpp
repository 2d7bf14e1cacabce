// Variants: found or made from product, spec and colour; their stock per depot and in all.
#include "bill_helpers.h"

#include "basic/variants.h"
#include "data/connection.h"

#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

class TestVariants : public QObject
{
    Q_OBJECT

private slots:
    void getVariantID();
    void getVariantIDWithOldRows();
    void getVariantProductID();
    void variantStock();
    void splitToItems_data();
    void splitToItems();
};

void TestVariants::getVariantID()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));

    const QString first = GetVariantID(fixture.book(), product, QStringLiteral("M"), QStringLiteral("红"));
    // 38 characters: braces around the 36-character text of a GUID.
    QCOMPARE(first.size(), 38);
    QVERIFY(first.startsWith(u'{') && first.endsWith(u'}'));
    // Asking for the same triple again returns the first ID and adds no row.
    QCOMPARE(GetVariantID(fixture.book(), product, QStringLiteral("M"), QStringLiteral("红")), first);
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")).toInt(), 1);

    // Other triples are other variants; empty spec and colour are a triple too.
    const QString other = GetVariantID(fixture.book(), product, QStringLiteral("L"), QStringLiteral("红"));
    const QString plain = GetVariantID(fixture.book(), product, QString(), QString());
    QVERIFY(other != first && plain != first && plain != other);
    // Null and empty strings name the same variant.
    QCOMPARE(GetVariantID(fixture.book(), product, QStringLiteral(""), QStringLiteral("")), plain);
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")).toInt(), 3);
    // In SQL, || with NULL gives NULL, so the result "/" shows that the empty spec and colour were
    // stored as empty strings, not NULL.
    QCOMPARE(
        fixture.book()
            .scalar(QStringLiteral("SELECT DSpec || '/' || DColor FROM NEWPRODUCT WHERE ID = ?"), {plain})
            .toString(),
        QStringLiteral("/"));
}

void TestVariants::getVariantIDWithOldRows()
{
    // Rows from older books: a NULL spec means none; a triple held twice gives the older row
    // and no third copy.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));
    // Three rows written directly: one with NULL spec and colour, and two identical S/蓝 rows.
    fixture.book().exec(
        QStringLiteral("INSERT INTO NEWPRODUCT(ID,ProductID,DSpec,DColor) VALUES "
                       "('{OLD-NULL}',?,NULL,NULL),('{OLD-1}',?,'S','蓝'),('{OLD-2}',?,'S','蓝')"),
        {product, product, product});
    // Empty arguments match the row whose spec and colour are NULL.
    QCOMPARE(GetVariantID(fixture.book(), product, QString(), QString()), QStringLiteral("{OLD-NULL}"));
    // Of the two duplicate rows, the first inserted is returned.
    QCOMPARE(GetVariantID(fixture.book(), product, QStringLiteral("S"), QStringLiteral("蓝")),
             QStringLiteral("{OLD-1}"));
    // Still three rows: neither lookup inserted anything.
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")).toInt(), 3);
}

void TestVariants::getVariantProductID()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));
    const QString variant = fixture.addVariant(product, QStringLiteral("M"));
    QCOMPARE(GetVariantProductID(fixture.book(), variant), product);
    // An unknown variant gives an empty string.
    QCOMPARE(GetVariantProductID(fixture.book(), QStringLiteral("{NONE}")), QString());
}

void TestVariants::variantStock()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int a = fixture.addDepot(QStringLiteral("甲"));
    const int b = fixture.addDepot(QStringLiteral("乙"));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));
    const QString red = fixture.addVariant(product, QStringLiteral("M"), QStringLiteral("红"));
    const QString blue = fixture.addVariant(product, QStringLiteral("M"), QStringLiteral("蓝"));
    // Depot a gets red +3.5 and depot b red +4. Blue is removed from b with no stock there,
    // leaving -2: stock may go negative.
    AddStockAtPrice(fixture.session(), a, red, 3.5, M("2.00"));
    AddStockAtPrice(fixture.session(), b, red, 4, M("2.00"));
    RemoveStockAtCost(fixture.session(), b, blue, 2, M("2.00"));
    // Stock left in a depot that was deleted counts in no total.
    fixture.book().exec(
        QStringLiteral("INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount) VALUES(999,?,100)"), {red});

    Connection &book = fixture.book();
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("M"), QStringLiteral("红"), a), 3.5);
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("M"), QStringLiteral("红"), b), 4.0);
    // Depot 0 sums all depots: 3.5 + 4 = 7.5, and the 100 held in depot 999 is left out.
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("M"), QStringLiteral("红"), 0), 7.5);
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("M"), QStringLiteral("蓝"), 0), -2.0);
    // Blue has no stock row in depot a, which reads as 0.
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("M"), QStringLiteral("蓝"), a), 0.0);
    // A triple with no variant reads as 0.
    QCOMPARE(GetVariantStock(book, product, QStringLiteral("L"), QStringLiteral("红"), 0), 0.0);

    QCOMPARE(GetVariantStockByID(book, red, a), 3.5);
    QCOMPARE(GetVariantStockByID(book, red, 0), 7.5);
    QCOMPARE(GetVariantStockByID(book, blue, b), -2.0);
    QCOMPARE(GetVariantStockByID(book, blue, a), 0.0);
    // An unknown ID reads as 0.
    QCOMPARE(GetVariantStockByID(book, QStringLiteral("{NONE}"), 0), 0.0);
}

void TestVariants::splitToItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("three items") << QStringLiteral("S\\M\\L") << QStringList{"S", "M", "L"};
    QTest::newRow("trailing separator") << QStringLiteral("S\\M\\") << QStringList{"S", "M", ""};
    QTest::newRow("leading separator") << QStringLiteral("\\S") << QStringList{"", "S"};
    QTest::newRow("one item") << QStringLiteral("红") << QStringList{"红"};
    // Empty text gives an empty list, not one empty item.
    QTest::newRow("empty text") << QString() << QStringList();
    // Items are not trimmed.
    QTest::newRow("blank item kept") << QStringLiteral(" ") << QStringList{" "};
}

void TestVariants::splitToItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitToItems(text, QStringLiteral("\\")), items);
    // Without a separator argument, splitting on a backslash must give the same items.
    QCOMPARE(SplitToItems(text), items);
}

QTEST_GUILESS_MAIN(TestVariants)
#include "tst_variants.moc"
