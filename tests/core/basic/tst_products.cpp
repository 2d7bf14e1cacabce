// Product services: filings, moves onto a category, use and traces, deleting (every selected product
// checked), numbers, the product dialog's saves and add-similar, pictures and the product list query.
#include "bill_helpers.h"

#include "basic/categories.h"
#include "basic/products.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/text_helpers.h"

#include <QImage>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Inserts one category row with SortOrder equal to its id, so categories sort in id order. The
// tests pass 0 as the parent of top-level categories and the parent's id for sub-categories, for
// example 上衣 (2) under 服装 (1).
void addSort(Connection &book, int id, int pid, const QString &caption)
{
    book.exec(QStringLiteral("INSERT INTO PRODSORT (SortOrder,ID,PID,Caption) VALUES(?,?,?,?)"),
              {id, id, pid, caption});
}

// Runs the action and returns the message of any Refusal it throws, or an empty string when it
// returns normally. This lets a test compare "refused with this text" and "allowed" with one
// QCOMPARE. Exceptions of other types are not caught and fail the test.
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

// Returns the first column of the first row as an int. A null or non-numeric result reads as 0
// through toInt.
int count(Connection &book, const QString &sql, const QVariantList &values = {})
{
    return book.scalar(sql, values).toInt();
}

// Collects the Name column in row order from the sorted form of the product list query, so
// comparisons against it also check the listing order.
QStringList listedNames(Connection &book, const ProductListFilter &filter)
{
    // The ListQuery keeps its ORDER BY in a separate field (see listQueryKeepsProducts); sortedSql
    // is used here so the names come back in list order.
    const ListQuery q = ProductListQuery(book, filter);
    QSqlQuery rows = book.exec(q.sortedSql(), q.values);
    QStringList names;
    while (rows.next())
        names << rows.value(QStringLiteral("Name")).toString();
    return names;
}

// A line of `variant` in every table that refers to variants.
void addTraces(BookFixture &f, const QString &variant, int depot)
{
    // Adds ten rows in nine tables, two of them in STOCKPROD under different bills. With the
    // variant's own row, CountProductTraces counts 11 per variant. Two variants therefore give 22,
    // as useAndTraces expects.
    Connection &book = f.book();
    book.exec(QStringLiteral("INSERT INTO SWITCHPROD(SwitchID,NewProductID,Amount) VALUES('TB1',?,1)"),
              {variant});
    book.exec(QStringLiteral("INSERT INTO STOCKPRODBACK(StockBackID,NewProductID,Amount) VALUES('CT1',?,1)"),
              {variant});
    // The second STOCKPROD row is on another bill, which is why 入库商品 reports 4 rows for a product
    // with two variants.
    book.exec(QStringLiteral("INSERT INTO STOCKPROD(StockID,NewProductID,Amount) VALUES('JH1',?,1)"),
              {variant});
    book.exec(QStringLiteral("INSERT INTO STOCKPROD(StockID,NewProductID,Amount) VALUES('JH2',?,1)"),
              {variant});
    book.exec(QStringLiteral("INSERT INTO SALEPRODBACK(SaleBackID,NewProductID,Amount) VALUES('XT1',?,1)"),
              {variant});
    book.exec(QStringLiteral("INSERT INTO SALEPROD(SaleID,NewProductID,Amount) VALUES('XS1',?,1)"),
              {variant});
    book.exec(QStringLiteral("INSERT INTO PRODVIEW(SID,NewProductID,Amount) VALUES('XS1',?,1)"), {variant});
    book.exec(QStringLiteral("INSERT INTO PRODTEMP(NewProductID,Amount) VALUES(?,1)"), {variant});
    // Both depot tables are keyed by the depot from addDepot as well as the variant.
    book.exec(QStringLiteral("INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount) VALUES(?,?,1)"),
              {depot, variant});
    book.exec(QStringLiteral("INSERT INTO DEPOTCHECK(DepotID,NewProductID,CheckAmount) VALUES(?,?,1)"),
              {depot, variant});
}

ProductRecord sampleRecord()
{
    ProductRecord r;
    // A fixed id, so a test can load the product back with LoadProduct after SaveNewProduct.
    r.id = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    r.newId = QStringLiteral("A001");
    r.oldId = QStringLiteral("OLD-1");
    r.name = QStringLiteral("衬衫");
    r.unit = QStringLiteral("件");
    r.spec = QStringLiteral("S\\M\\L");
    r.color = QStringLiteral("红\\蓝");
    r.trademark = QStringLiteral("品牌甲");
    r.factory = QStringLiteral("工厂乙");
    r.remark = QStringLiteral("备注");
    r.sortView = QStringLiteral("旧类别");
    r.price = M("12.3456");
    r.mprice = M("20.005");
    r.minAmount = 3.14159;
    return r;
}

} // namespace

// QtTest runs each private slot as a test. Each slot builds its own BookFixture, so no test sees
// another's rows. A slot with the _data suffix supplies the rows for the slot of the same name.
class TestProducts : public QObject
{
    Q_OBJECT

private slots:
    void categoriesSetGetDelete();
    void moveProductsToCategory();
    void useAndTraces();
    void purgeTraces();
    void deleteChecksEverySelectedProduct_data();
    void deleteChecksEverySelectedProduct();
    void advancedDelete();
    void nextProductNumber_data();
    void nextProductNumber();
    void duplicates();
    void dialogModes();
    void saveNewAndEdited();
    void saveIsOneTransaction();
    void similarProduct();
    void pictures();
    void listQuery();
    void listQueryBadInput_data();
    void listQueryBadInput();
    void listQueryKeepsProducts_data();
    void listQueryKeepsProducts();
};

// Checks three things. Duplicate category ids are dropped while first-seen order is kept: {3,1,3}
// reads back as {3,1}. A later set replaces the earlier filings instead of adding to them.
// Deleting filings for a list of products clears every one of them.
void TestProducts::categoriesSetGetDelete()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const QString p = f.addProduct(QStringLiteral("甲"));
    const QString q = f.addProduct(QStringLiteral("乙"));
    SetProductCategories(book, p, {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")});
    SetProductCategories(book, q, {QStringLiteral("1")});
    QCOMPARE(GetProductCategories(book, p), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    SetProductCategories(book, p, {QStringLiteral("2")});
    QCOMPARE(GetProductCategories(book, p), QStringList{QStringLiteral("2")});
    DeleteProductCategories(book, {p, q});
    // Zero rows proves the filings of both p and q went in the one call.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODRECORD")), 0);
}

void TestProducts::moveProductsToCategory()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    addSort(book, 2, 0, QStringLiteral("食品"));
    const QString a = f.addProduct(QStringLiteral("甲"));
    const QString b = f.addProduct(QStringLiteral("乙"));
    const QString c = f.addProduct(QStringLiteral("丙"));
    SetProductCategories(book, a, {QStringLiteral("1")});
    SetProductCategories(book, b, {QStringLiteral("1")});

    // Moving onto the root node is refused with the fixed-node text, before any product is
    // touched.
    QCOMPARE(refusalOf([&] { MoveProductsToCategory(book, {a}, RootSortID, QStringLiteral("所有记录")); }),
             QString::fromUtf8(sorttexts::FixedNode));

    // One product that cannot be filed keeps its old filing; the others are moved all the same.
    RefuseWrites(book, QStringLiteral("refuse_b"), QStringLiteral("BEFORE INSERT"),
                 QStringLiteral("PRODRECORD"), QStringLiteral("NEW.ProductID = '%1'").arg(b));
    // The trigger refuses only b's new filing. MoveProductsToCategory does not throw; it returns
    // the ids it could not move and still moves a and c.
    const QStringList failed = MoveProductsToCategory(book, {a, b, c}, 2, QStringLiteral("食品"));
    QCOMPARE(failed, QStringList{b});
    QCOMPARE(GetProductCategories(book, a), QStringList{QStringLiteral("2")});
    // b still has category 1, so a product's old filing is not lost when its new filing is
    // refused.
    QCOMPARE(GetProductCategories(book, b), QStringList{QStringLiteral("1")});
    QCOMPARE(GetProductCategories(book, c), QStringList{QStringLiteral("2")});
    // A moved product's SortView becomes the caption passed to the move.
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {c}).toString(),
             QStringLiteral("食品"));
    // b's SortView stays null: the category text is not written for a product whose filing failed.
    QVERIFY(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {b}).isNull());
}

void TestProducts::useAndTraces()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const int depot = f.addDepot(QStringLiteral("主仓"));
    const QString p = f.addProduct(QStringLiteral("甲"));
    const QString unused = f.addProduct(QStringLiteral("乙"));
    // A product with no variants counts as not in use; adding variants at 182 and 183 is enough to
    // make it in use.
    QVERIFY(!IsProductInUse(book, p));
    const QString red = f.addVariant(p, QStringLiteral("M"), QStringLiteral("红"));
    const QString blue = f.addVariant(p, QStringLiteral("M"), QStringLiteral("蓝"));
    QVERIFY(IsProductInUse(book, p));
    // ProductsInUse keeps only the given ids that are in use; unused is dropped.
    QCOMPARE(ProductsInUse(book, {unused, p}), QStringList{p});
    addTraces(f, red, depot);
    addTraces(f, blue, depot);

    const ProductTraces traces = CountProductTraces(book, p);
    // Ten tables take part: the nine filled by addTraces plus the variant table 入库新商品. The two
    // rows there are the two variants.
    QCOMPARE(traces.tables.size(), 10);
    // Each line of the report is "<table caption> 表中有 N 条记录" followed by CRLF, in a fixed table
    // order.
    QCOMPARE(traces.reportText(), QStringLiteral("库存调拨商品 表中有 2 条记录\r\n"
                                                 "入库返回商品 表中有 2 条记录\r\n"
                                                 "入库商品 表中有 4 条记录\r\n"
                                                 "销售返回商品 表中有 2 条记录\r\n"
                                                 "销售商品 表中有 2 条记录\r\n"
                                                 "商品临时显示 表中有 2 条记录\r\n"
                                                 "商品临时 表中有 2 条记录\r\n"
                                                 "库存商品 表中有 2 条记录\r\n"
                                                 "库存盘点 表中有 2 条记录\r\n"
                                                 "入库新商品 表中有 2 条记录\r\n"));
    // The total is 2+2+4+2+2+2+2+2+2+2 = 22, summed from the report lines above.
    QCOMPARE(traces.total(), 22);
    QCOMPARE(CountProductTraces(book, unused).total(), 0);
    // The list overload sums over all ids; unused adds 0, so the total is again 22.
    QCOMPARE(CountProductTraces(book, QStringList{p, unused}).total(), 22);
}

void TestProducts::purgeTraces()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const int depot = f.addDepot(QStringLiteral("主仓"));
    const QString p = f.addProduct(QStringLiteral("甲"));
    const QString other = f.addProduct(QStringLiteral("乙"));
    addTraces(f, f.addVariant(p), depot);
    const QString kept = f.addVariant(other);
    addTraces(f, kept, depot);
    // A bill header for JH1, the bill the STOCKPROD rows point to. It checks that a purge deletes
    // only product lines and leaves headers.
    book.exec(
        QStringLiteral("INSERT INTO STOCK(ID,StockDate,DepotID,Due) VALUES('JH1','2026-01-01 00:00:00',?,5)"),
        {depot});

    // Removes p's variant rows and every line that names them; other keeps its 11.
    PurgeProductTraces(book, p);
    QCOMPARE(CountProductTraces(book, p).total(), 0);
    QCOMPARE(CountProductTraces(book, other).total(), 11);
    // Bill headers stay as they were.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM STOCK")), 1);
    // p is no longer in use because its variant rows went too.
    QVERIFY(!IsProductInUse(book, p));

    // All or nothing: a failing delete leaves every trace in place.
    addTraces(f, f.addVariant(p), depot);
    // Makes the first DELETE on DEPOTCHECK fail. The purge throws DbError, and all 11 rows of the
    // new variant remain. The purge's deletes are therefore undone together.
    FailNthStatement(book, QStringLiteral("DEPOTCHECK"), QStringLiteral("DELETE"), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, PurgeProductTraces(book, p));
    QCOMPARE(CountProductTraces(book, p).total(), 11);
}

void TestProducts::deleteChecksEverySelectedProduct_data()
{
    QTest::addColumn<QStringList>("selected"); // names: 甲 and 乙 are in use, 丙 and 丁 are not
    // An empty string means deleting is allowed.
    QTest::addColumn<QString>("refusal");
    // The PRODUCT count after the delete. It is also the PRODRECORD count, because every product
    // is filed once.
    QTest::addColumn<int>("productsLeft");

    QTest::newRow("unused products") << QStringList{QStringLiteral("丙"), QStringLiteral("丁")} << QString()
                                     << 2;
    // With only one product selected, the fixed in-use text is used instead of a list.
    QTest::newRow("one product in use")
        << QStringList{QStringLiteral("甲")} << QString::fromUtf8(producttexts::InUseCannotDelete) << 4;
    // With several selected, each in-use product is named as "number name" on its own CRLF line
    // after the heading. Unused ones such as 丙 and 丁 are left out, even though one of them is
    // first in the selection.
    QTest::newRow("focused unused, another selected in use")
        << QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("丁")}
        << QStringLiteral("以下商品发生过业务关系，不能进行删除操作：\r\nB002 乙") << 4;
    QTest::newRow("two in use are both named")
        << QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("乙")}
        << QStringLiteral("以下商品发生过业务关系，不能进行删除操作：\r\nA001 甲\r\nB002 乙") << 4;
}

void TestProducts::deleteChecksEverySelectedProduct()
{
    // Each row selects products by name; the names are mapped to ids below.
    QFETCH(QStringList, selected);
    QFETCH(QString, refusal);
    QFETCH(int, productsLeft);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    QHash<QString, QString> ids;
    ids[QStringLiteral("甲")] = f.addProduct(QStringLiteral("甲"), QStringLiteral("A001"));
    ids[QStringLiteral("乙")] = f.addProduct(QStringLiteral("乙"), QStringLiteral("B002"));
    ids[QStringLiteral("丙")] = f.addProduct(QStringLiteral("丙"), QStringLiteral("C003"));
    // 丁 gets no explicit number. It is only ever selected as an unused product, so its number
    // never appears in a refusal.
    ids[QStringLiteral("丁")] = f.addProduct(QStringLiteral("丁"));
    f.addVariant(ids[QStringLiteral("甲")]);
    f.addVariant(ids[QStringLiteral("乙")]);
    // Every product is filed under category 1, so the PRODRECORD count shows whether a delete also
    // removed filings.
    for (const QString &id : ids)
        SetProductCategories(book, id, {QStringLiteral("1")});
    QStringList chosen;
    for (const QString &name : selected)
        chosen << ids[name];

    // ProductDeleteRefusal only computes the text. DeleteProducts must refuse with the same text
    // and delete nothing: with any in-use product selected, 4 products remain. With 丙 and 丁 alone,
    // both go and 2 remain.
    QCOMPARE(ProductDeleteRefusal(book, chosen), refusal);
    QCOMPARE(refusalOf([&] { DeleteProducts(book, chosen); }), refusal);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODUCT")), productsLeft);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODRECORD")), productsLeft);
}

void TestProducts::advancedDelete()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const int depot = f.addDepot(QStringLiteral("主仓"));
    const QString a = f.addProduct(QStringLiteral("甲"));
    const QString b = f.addProduct(QStringLiteral("乙"));
    const QString c = f.addProduct(QStringLiteral("丙"));
    const QString keep = f.addProduct(QStringLiteral("留"));
    addTraces(f, f.addVariant(a), depot);
    addTraces(f, f.addVariant(b), depot);
    addTraces(f, f.addVariant(keep), depot);
    SetProductCategories(book, c, {QStringLiteral("1")});

    // Every selected product loses its traces, not only the focused one.
    QCOMPARE(CountProductTraces(book, QStringList{a, b, c}).total(), 22);
    // Deletes every selected product with its variants, traces and filings, in one call.
    AdvancedDeleteProducts(book, {a, b, c});
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODUCT")), 1);
    // The remaining variant is keep's.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM NEWPRODUCT")), 1);
    // The two STOCKPROD rows left are keep's lines on JH1 and JH2.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM STOCKPROD")), 2);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODRECORD")), 0);
    QCOMPARE(CountProductTraces(book, keep).total(), 11);
}

void TestProducts::nextProductNumber_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("expected");
    // Numbers are "A" plus three digits at least. With no products the first is A001.
    QTest::newRow("no products") << QStringList{} << QStringLiteral("A001");
    QTest::newRow("A041 is the largest")
        << QStringList{QStringLiteral("A007"), QStringLiteral("A041")} << QStringLiteral("A042");
    // Past 999 the number grows a digit instead of wrapping: A999 leads to A1000.
    QTest::newRow("after A999") << QStringList{QStringLiteral("A999")} << QStringLiteral("A1000");
    // Numeric parts are compared as numbers, so A1000 beats A999, which it would not as text.
    QTest::newRow("A1000 sorts after A999 as a number")
        << QStringList{QStringLiteral("A999"), QStringLiteral("A1000")} << QStringLiteral("A1001");
    // The largest number under any letter counts, but the result always uses "A": B007 gives A008,
    // padded to three digits.
    QTest::newRow("other letters count")
        << QStringList{QStringLiteral("B007"), QStringLiteral("A003")} << QStringLiteral("A008");
    // Values without a letter-then-digits form, and the empty number, are skipped.
    QTest::newRow("free text numbers are passed over")
        << QStringList{QStringLiteral("XYZ"), QStringLiteral("A005"), QStringLiteral("Z-9"), QString()}
        << QStringLiteral("A006");
    QTest::newRow("only free text") << QStringList{QStringLiteral("abc")} << QStringLiteral("A001");
}

void TestProducts::nextProductNumber()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, expected);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Each number becomes a product named "p", including an empty number.
    for (const QString &n : numbers)
        f.addProduct(QStringLiteral("p"), n);
    QCOMPARE(NextProductNumber(f.book()), expected);
}

void TestProducts::duplicates()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString p = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
    // An empty id means no product is excluded; the exact name is found.
    QVERIFY(ProductNameTaken(f.book(), QStringLiteral("衬衫"), QString()));
    QVERIFY(!ProductNameTaken(f.book(), QStringLiteral("衬衫"), p)); // the product itself
    // The match is on the whole name, not a prefix: 衬 does not find 衬衫.
    QVERIFY(!ProductNameTaken(f.book(), QStringLiteral("衬"), QString()));
    // The number check excludes only the given id, so another id sees A001 as taken.
    QVERIFY(ProductNumberTaken(f.book(), QStringLiteral("A001"), QStringLiteral("{OTHER}")));
    QVERIFY(!ProductNumberTaken(f.book(), QStringLiteral("A001"), p));

    // In New mode a check is needed only when the flag is true and the name is non-empty.
    QVERIFY(ShouldCheckProductName(ProductDialogMode::New, true, QStringLiteral("衬衫"), QString()));
    QVERIFY(!ShouldCheckProductName(ProductDialogMode::New, false, QStringLiteral("衬衫"), QString()));
    QVERIFY(!ShouldCheckProductName(ProductDialogMode::New, true, QString(), QString()));
    // In Edit mode a name that differs from the old one only by trailing space is not checked,
    // while a different name (衬衣) is.
    QVERIFY(!ShouldCheckProductName(ProductDialogMode::Edit, true, QStringLiteral("衬衫 "),
                                    QStringLiteral("衬衫")));
    QVERIFY(ShouldCheckProductName(ProductDialogMode::Edit, true, QStringLiteral("衬衣"),
                                   QStringLiteral("衬衫")));
}

void TestProducts::dialogModes()
{
    // Turns the three flags into a string such as "100", with each bool printed as 0 or 1, so each
    // mode is compared in one line.
    auto buttons = [](ProductDialogMode m) {
        const ProductDialogButtons b = ProductButtonsForMode(m);
        return QString::number(b.saveClose) + QString::number(b.saveNew) + QString::number(b.saveSimilar);
    };
    QCOMPARE(buttons(ProductDialogMode::New), QStringLiteral("111"));
    QCOMPARE(buttons(ProductDialogMode::Edit), QStringLiteral("111"));
    // A purchase edit can only save and close, and a sale view shows no save buttons at all.
    QCOMPARE(buttons(ProductDialogMode::PurchaseEdit), QStringLiteral("100"));
    QCOMPARE(buttons(ProductDialogMode::SaleView), QStringLiteral("000"));
}

void TestProducts::saveNewAndEdited()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    addSort(book, 2, 1, QStringLiteral("衬衫类"));

    ProductRecord r = sampleRecord();
    // The categories are passed child first, {2,1}. The filings keep that order (see 387), while
    // sortView lists the parent caption first.
    SaveNewProduct(book, r, QStringList{QStringLiteral("2"), QStringLiteral("1")}, 2, 2);
    std::optional<ProductRecord> loaded = LoadProduct(book, r.id);
    QVERIFY(loaded);
    QCOMPARE(loaded->name, r.name);
    QCOMPARE(loaded->spec, r.spec);
    QCOMPARE(loaded->price, M("12.35")); // written with two money decimals
    QCOMPARE(loaded->mprice, M("20.01"));
    QCOMPARE(loaded->minAmount, 3.14);
    QCOMPARE(loaded->sortView, QStringLiteral("服装/衬衫类")); // captions in tree order
    QVERIFY(loaded->image.isEmpty());
    // A product without a picture stores NULL, not an empty blob.
    QVERIFY(book.scalar(QStringLiteral("SELECT Image FROM PRODUCT WHERE ID = ?"), {r.id}).isNull());
    // A new product starts with IsSelect and IsDel both 0; the sum is 0 only if both are.
    QCOMPARE(count(book, QStringLiteral("SELECT IsSelect + IsDel FROM PRODUCT WHERE ID = ?"), {r.id}), 0);
    QCOMPARE(GetProductCategories(book, r.id), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));

    // An edit without a category change keeps filings and category text.
    book.exec(QStringLiteral("UPDATE PRODUCT SET SName = 'CS', Operator = '张三', IsDel = 1 WHERE ID = ?"),
              {r.id});
    // The edit starts from the record as loaded, so the rounded prices are saved again unchanged.
    r = *loaded;
    r.name = QStringLiteral("衬衫（新）");
    r.remark.clear();
    // std::nullopt means the category choice was not changed, so filings and sortView stay. The
    // result is true because the row exists.
    QVERIFY(SaveEditedProduct(book, r, std::nullopt, 4, 3));
    loaded = LoadProduct(book, r.id);
    QCOMPARE(loaded->name, QStringLiteral("衬衫（新）"));
    QCOMPARE(loaded->sortView, QStringLiteral("服装/衬衫类"));
    // A cleared remark is written as an empty string, not NULL.
    QCOMPARE(book.scalar(QStringLiteral("SELECT Remark FROM PRODUCT WHERE ID = ?"), {r.id}).toString(),
             QString(""));
    // SName and Operator, set outside the record, survive the edit, while IsDel is written back as
    // 0.
    QCOMPARE(
        book.scalar(QStringLiteral("SELECT SName || Operator || IsDel FROM PRODUCT WHERE ID = ?"), {r.id})
            .toString(),
        QStringLiteral("CS张三0"));
    QCOMPARE(GetProductCategories(book, r.id).size(), 2);

    // With a new category choice.
    QVERIFY(SaveEditedProduct(book, r, QStringList{QStringLiteral("1")}, 2, 2));
    QCOMPARE(LoadProduct(book, r.id)->sortView, QStringLiteral("服装"));
    QCOMPARE(GetProductCategories(book, r.id), QStringList{QStringLiteral("1")});

    // A product deleted meanwhile is not brought back.
    r.id = QStringLiteral("{GONE}");
    // Saving an id that has no row returns false and inserts neither a product nor a filing.
    QVERIFY(!SaveEditedProduct(book, r, QStringList{QStringLiteral("1")}, 2, 2));
    QVERIFY(!LoadProduct(book, r.id));
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProductID = '{GONE}'")), 0);
}

void TestProducts::saveIsOneTransaction()
{
    // A failing write is reported, and nothing of the product is kept half.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    // The first insert into PRODRECORD fails. The product row is written earlier in the same save.
    FailNthStatement(book, QStringLiteral("PRODRECORD"), QStringLiteral("INSERT"), 1);
    QVERIFY_THROWS_EXCEPTION(DbError,
                             SaveNewProduct(book, sampleRecord(), QStringList{QStringLiteral("1")}, 2, 2));
    // No PRODUCT row is left, so the product insert was undone with the failed filing.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODUCT")), 0);
}

void TestProducts::similarProduct()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    ProductRecord saved = sampleRecord();
    // A 4×4 picture makes the test show that the image is not carried to the similar product.
    saved.image = EncodeProductPicture(QImage(4, 4, QImage::Format_RGB32));
    SaveNewProduct(book, saved, QStringList{QStringLiteral("1")}, 2, 2);

    // As delivered, unit, specs, colours, brand, maker, prices and categories are carried.
    QStringList chosen;
    // With the VIEWCFG settings the book starts with, the new record gets a fresh 38-character id.
    // It carries the ticked fields and clears name, number, remark, minimum amount and picture.
    // The saved product's categories are written into the empty chosen list.
    SimilarProduct next = StartSimilarProduct(book, saved, chosen);
    QVERIFY(next.record.id != saved.id);
    QCOMPARE(next.record.id.size(), 38);
    QCOMPARE(next.record.unit, saved.unit);
    QCOMPARE(next.record.spec, saved.spec);
    QCOMPARE(next.record.price, saved.price);
    QCOMPARE(next.record.sortView, saved.sortView);
    QVERIFY(next.record.name.isEmpty());
    QVERIFY(next.record.newId.isEmpty());
    QVERIFY(next.record.remark.isEmpty());
    QCOMPARE(next.record.minAmount, 0.0);
    QVERIFY(next.record.image.isEmpty());
    QVERIFY(next.categoriesChanged);
    QCOMPARE(chosen, QStringList{QStringLiteral("1")});

    // Only what is ticked is carried: Unit kept, everything else cleared; no category text, no filing.
    book.exec(QStringLiteral("UPDATE VIEWCFG SET IsAgain = CASE WHEN OldFieldName = 'Unit' THEN 1 ELSE 0 END "
                             "WHERE TableName = 'PRODUCT'"));
    chosen.clear();
    next = StartSimilarProduct(book, saved, chosen);
    QCOMPARE(next.record.unit, saved.unit);
    QVERIFY(next.record.spec.isEmpty() && next.record.color.isEmpty() && next.record.sortView.isEmpty());
    QCOMPARE(next.record.price, Money());
    // With SortView not ticked, categoriesChanged is false and chosen is left empty.
    QVERIFY(!next.categoriesChanged);
    QVERIFY(chosen.isEmpty());

    // A choice made in the chooser meanwhile is kept.
    book.exec(QStringLiteral(
        "UPDATE VIEWCFG SET IsAgain = 1 WHERE TableName = 'PRODUCT' AND OldFieldName = 'SortView'"));
    // With SortView ticked again but chosen already non-empty, the existing choice {7} is kept
    // instead of being overwritten with the saved product's {1}.
    chosen = QStringList{QStringLiteral("7")};
    next = StartSimilarProduct(book, saved, chosen);
    QVERIFY(next.categoriesChanged);
    QCOMPARE(chosen, QStringList{QStringLiteral("7")});
}

void TestProducts::pictures()
{
    // The pixels are red with zero alpha. JPEG has no alpha, so the test shows how transparency is
    // flattened.
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 0)); // transparent: white once stored
    const QByteArray jpeg = EncodeProductPicture(image);
    // The output begins with the JPEG start-of-image marker.
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    const QImage back = DecodeProductPicture(jpeg);
    QCOMPARE(back.size(), image.size());
    // Red and green both above 240 mean the pixel became near white, not red, so transparent areas
    // are painted on white before encoding.
    QVERIFY(qRed(back.pixel(5, 5)) > 240 && qGreen(back.pixel(5, 5)) > 240);
    // A null image encodes to an empty array, and bytes that are not a picture decode to a null
    // image.
    QVERIFY(EncodeProductPicture(QImage()).isEmpty());
    QVERIFY(DecodeProductPicture(QByteArray("not a picture")).isNull());

    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ProductRecord r = sampleRecord();
    r.image = jpeg;
    // std::nullopt as the category list saves the product with no filings; the picture bytes come
    // back unchanged.
    SaveNewProduct(f.book(), r, std::nullopt, 2, 2);
    QCOMPARE(LoadProduct(f.book(), r.id)->image, jpeg);
}

void TestProducts::listQuery()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    addSort(book, 2, 1, QStringLiteral("上衣"));
    addSort(book, 3, 0, QStringLiteral("食品"));
    const QString a = f.addProduct(QStringLiteral("甲"), QStringLiteral("A003"));
    const QString b = f.addProduct(QStringLiteral("乙"), QStringLiteral("A001"));
    const QString c = f.addProduct(QStringLiteral("丙"), QStringLiteral("A002"));
    SetProductCategories(book, a, {QStringLiteral("1"), QStringLiteral("2")});
    SetProductCategories(book, b, {QStringLiteral("2")});
    SetProductCategories(book, c, {QStringLiteral("3")});
    // Only a gets a non-null Image, which the picture count at the end relies on.
    book.exec(QStringLiteral("UPDATE PRODUCT SET Image = ? WHERE ID = ?"), {QByteArray("\xFF\xD8", 2), a});

    // Sorted by the key's sort field (NewID as delivered); a product in a category and in one of its
    // sub-categories is listed once.
    QCOMPARE(listedNames(book, {}),
             (QStringList{QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("甲")}));
    // Category 1 covers its sub-category 2. 甲 is filed in both 1 and 2 and still appears once, and
    // 乙 appears through its filing in 2. The order stays by NewID: A001 乙, then A003 甲.
    QCOMPARE(listedNames(book, {1, {}, true}), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
    QCOMPARE(listedNames(book, {2, {}, true}), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
    QCOMPARE(listedNames(book, {3, {}, true}), QStringList{QStringLiteral("丙")});
    // The search narrows within the category, and a search that finds nothing there yields an
    // empty list.
    QCOMPARE(listedNames(book, {1, QStringLiteral("甲"), true}), QStringList{QStringLiteral("甲")});
    QCOMPARE(listedNames(book, {3, QStringLiteral("甲"), true}), QStringList{});

    // Another sort field, descending.
    book.exec(
        QStringLiteral("UPDATE VIEWCFG SET IsOrder = CASE WHEN OldFieldName = 'Name' THEN 1 ELSE 0 END, "
                       "IsAsc = 1 WHERE TableName = 'PRODUCT'"));
    // Names in pinyin order: 乙 (yǐ), 甲 (jiǎ), 丙 (bǐng).
    QCOMPARE(listedNames(book, {}),
             (QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")}));

    // The table view of a large book can leave the pictures unread.
    ListQuery q = ProductListQuery(book, {1, {}, false});
    // q.sql is run without the order, since only the Image values are counted.
    QSqlQuery rows = book.exec(q.sql, q.values);
    while (rows.next())
        QVERIFY(rows.value(QStringLiteral("Image")).isNull());
    q = ProductListQuery(book, {1, {}, true});
    rows = book.exec(q.sql, q.values);
    int pictures = 0;
    while (rows.next())
        pictures += rows.value(QStringLiteral("Image")).isNull() ? 0 : 1;
    // Only a has a picture, and a is in category 1.
    QCOMPARE(pictures, 1);
}

void TestProducts::listQueryBadInput_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    // One character plus 4999 makes a 5000-character name.
    const QString longName = QStringLiteral("长") + QString(4999, u'x');
    // The search finds names that contain the text, so "O'Neil" lists "O'Neil's".
    QTest::newRow("single quote") << QStringLiteral("O'Neil") << QStringList{QStringLiteral("O'Neil's")};
    QTest::newRow("percent sign") << QStringLiteral("100%") << QStringList{QStringLiteral("100% 棉")};
    // The search is literal, not a LIKE pattern: "100%" must not find "1000 棉", "a_b" must not
    // find "axb", and "%_%" finds nothing.
    QTest::newRow("underscore") << QStringLiteral("a_b") << QStringList{QStringLiteral("a_b")};
    QTest::newRow("double quote") << QStringLiteral("\"引号\"") << QStringList{QStringLiteral("\"引号\"")};
    QTest::newRow("5000 characters") << longName << QStringList{longName};
    QTest::newRow("no match") << QStringLiteral("%_%") << QStringList{};
}

void TestProducts::listQueryBadInput()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    const QStringList names{QStringLiteral("O'Neil's"),
                            QStringLiteral("100% 棉"),
                            QStringLiteral("1000 棉"),
                            QStringLiteral("a_b"),
                            QStringLiteral("axb"),
                            QStringLiteral("\"引号\""),
                            QStringLiteral("长") + QString(4999, u'x')};
    // Each name is saved with only an id and a name, and no categories, so the search alone
    // decides what is listed.
    for (const QString &name : names) {
        ProductRecord r;
        r.id = NewGuidText();
        r.name = name;
        SaveNewProduct(book, r, std::nullopt, 2, 2);
        QCOMPARE(LoadProduct(book, r.id)->name, name); // stored exactly
    }
    // RootSortID as the category lists the whole book, and the search alone narrows it.
    QCOMPARE(listedNames(book, {RootSortID, search, true}), found);
}

void TestProducts::listQueryKeepsProducts_data()
{
    // Products 甲 (A003, in 服装 and 上衣), 乙 (A001, in 上衣), 丙 (A002, in 食品); kept by name.
    QTest::addColumn<int>("category");
    // 0 means the whole list. keptIds are listed whether or not the category and search would find
    // them.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("everything: kept ones are there anyway")
        << 0 << "" << QStringList{"乙"} << QStringList{"乙", "丙", "甲"};
    QTest::newRow("a category and one from outside, in the list's order")
        << 3 << "" << QStringList{"甲"} << QStringList{"丙", "甲"};
    QTest::newRow("a search and one it does not find")
        << 0 << "乙" << QStringList{"丙"} << QStringList{"乙", "丙"};
    QTest::newRow("category and search find nothing, the kept one stays")
        << 3 << "甲" << QStringList{"乙"} << QStringList{"乙"};
    // 甲 is in category 1, in its sub-category 2 and twice in keptIds, and is still listed once.
    QTest::newRow("kept and in the branch twice: listed once")
        << 1 << "" << QStringList{"甲", "甲"} << QStringList{"乙", "甲"};
    // "gone" is not a key of ids, so it is passed through as an id that matches no product and
    // adds nothing.
    QTest::newRow("a kept product that is gone") << 3 << "" << QStringList{"gone"} << QStringList{"丙"};
}

void TestProducts::listQueryKeepsProducts()
{
    QFETCH(int, category);
    QFETCH(QString, search);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, listed);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"));
    addSort(book, 2, 1, QStringLiteral("上衣"));
    addSort(book, 3, 0, QStringLiteral("食品"));
    QHash<QString, QString> ids;
    ids.insert(QStringLiteral("甲"), f.addProduct(QStringLiteral("甲"), QStringLiteral("A003")));
    ids.insert(QStringLiteral("乙"), f.addProduct(QStringLiteral("乙"), QStringLiteral("A001")));
    ids.insert(QStringLiteral("丙"), f.addProduct(QStringLiteral("丙"), QStringLiteral("A002")));
    SetProductCategories(book, ids.value(QStringLiteral("甲")), {QStringLiteral("1"), QStringLiteral("2")});
    SetProductCategories(book, ids.value(QStringLiteral("乙")), {QStringLiteral("2")});
    SetProductCategories(book, ids.value(QStringLiteral("丙")), {QStringLiteral("3")});

    // The fields are category, search, whether to read pictures (false here) and the kept ids.
    ProductListFilter filter{category, search, false, {}};
    for (const QString &name : kept)
        filter.keptIds << ids.value(name, name);
    QCOMPARE(listedNames(book, filter), listed);

    // The order stands apart, so a grid can put a column's sort in its place.
    const ListQuery q = ProductListQuery(book, filter);
    // (Narrowed by a search, the term is marked to be sorted after a scan, not walked through its index.)
    QVERIFY2(q.order.startsWith(QStringLiteral(" ORDER BY ")) &&
                 q.order.endsWith(QStringLiteral("P.NewID") + book.dialect().sortDirection(false)),
             qPrintable(q.order));
    // The main SQL carries no ORDER BY, so it can be wrapped as a subquery and sorted on another
    // column.
    QVERIFY(!q.sql.contains(QStringLiteral("ORDER BY")));
    // Wrapping the SQL and sorting by NewID descending must give the same rows in reverse.
    // Prepending each name turns them back into list order, so the comparison also shows the SQL
    // exposes NewID and Name.
    QSqlQuery rows =
        book.exec(QStringLiteral("SELECT Name FROM (%1) AS L ORDER BY NewID DESC").arg(q.sql), q.values);
    QStringList reversed;
    while (rows.next())
        reversed.prepend(rows.value(0).toString());
    QCOMPARE(reversed, listed);
}

// Builds main on a QCoreApplication, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestProducts)
#include "tst_products.moc"
