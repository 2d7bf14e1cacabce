// The stock list of stock on hand and the outgoing picker: one row per stock row, narrowed by depot,
// category branch and keyword, the value column recomputed, stock of vanished variants left out; and the
// deletion of one stock row with its log line.
#include "bill_helpers.h"
#include "data/schema.h"

#include "basic/products.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "inventory/stock_list.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Categories: 1 服装 ─ 2 上衣; 3 食品.
// 白衬衫 (A001, in 2 and 1), M and L; 面包 (A002, in 3); 未分组 (A003).
// Depot 东仓: 白衬衫 M 10 at 2.50, 面包 4 at 1.00; depot 西仓: 白衬衫 M 7 at 3.00, 白衬衫 L 2 at 5.00.
struct Stocked
{
    BookFixture f;
    int east = 0;
    int west = 0;
    QString shirt, bread, loose;
    QString shirtM, shirtL, breadV, looseV;

    Stocked()
    {
        if (!f.ok())
            return;
        // West is created before east, so east has the higher depot id.
        west = f.addDepot(QStringLiteral("西仓"));
        east = f.addDepot(QStringLiteral("东仓"));
        // SortOrder equals the ID; 上衣 (2) sits under 服装 (1), and 服装 and 食品 are roots.
        for (const auto &[id, pid, caption] : {std::tuple{1, 0, "服装"}, {2, 1, "上衣"}, {3, 0, "食品"}})
            f.book().exec(
                QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (?,?,?,?)"),
                {id, pid, QString::fromUtf8(caption), id});
        shirt = f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001"));
        bread = f.addProduct(QStringLiteral("面包"), QStringLiteral("A002"));
        // The third product gets no category, and its variant gets no stock, so it never appears
        // in any list.
        loose = f.addProduct(QStringLiteral("未分组"), QStringLiteral("A003"));
        // The shirt is filed in a category and in its parent too; the branch filter must still
        // give one row per stock row.
        SetProductCategories(f.book(), shirt, {QStringLiteral("2"), QStringLiteral("1")});
        SetProductCategories(f.book(), bread, {QStringLiteral("3")});
        shirtM = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("白"));
        shirtL = f.addVariant(shirt, QStringLiteral("L"), QStringLiteral("白"));
        breadV = f.addVariant(bread);
        looseV = f.addVariant(loose);
        AddStockAtPrice(f.session(), east, shirtM, 10, M("2.50"));
        AddStockAtPrice(f.session(), east, breadV, 4, M("1.00"));
        AddStockAtPrice(f.session(), west, shirtM, 7, M("3.00"));
        AddStockAtPrice(f.session(), west, shirtL, 2, M("5.00"));
    }

    // The rows of the list in its order, each as "DepotID/variant/amount" ... read through the list's
    // own statement.
    QList<QSqlRecord> rows(const StockListFilter &filter)
    {
        const ListQuery list = StockListQuery(f.book(), filter);
        // The list's own statement is run with its bound values in its sorted form.
        QSqlQuery q = f.book().exec(list.sortedSql(), list.values);
        QList<QSqlRecord> out;
        while (q.next())
            out << q.record();
        return out;
    }
    // The listed variants, with the depot of each row: "东仓:M".
    QStringList listed(const StockListFilter &filter)
    {
        QStringList out;
        for (const QSqlRecord &r : rows(filter)) {
            // The depot's name is looked up through the row's DPID.
            const QString depot =
                f.book()
                    .scalar(QStringLiteral("SELECT D.Name FROM DEPOTPROD AS DP JOIN DEPOT AS D ON D.ID = "
                                           "DP.DepotID WHERE DP.ID = ?"),
                            {r.value(QStringLiteral("DPID"))})
                    .toString();
            // Name and DSpec are joined, so a row reads like "东仓:白衬衫M".
            out << depot + u':' + r.value(QStringLiteral("Name")).toString() +
                       r.value(QStringLiteral("DSpec")).toString();
        }
        return out;
    }
    int logLines(const QString &like)
    {
        // "%" counts every log line.
        return f.book()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM XLOG WHERE Remark LIKE ?"), {like})
            .toInt();
    }
};

} // namespace

class TestStockList : public QObject
{
    Q_OBJECT

private slots:
    void columnsInOrder();
    void byDepot_data();
    void byDepot();
    void values_data();
    void values();
    void byCategory_data();
    void byCategory();
    void keyword_data();
    void keyword();
    void vanishedVariantsDropOut();
    void costHiddenAndPicturesLeftOut();
    void deleteStockRow();
    void deleteVanishedRow();
    void deleteFaultLeavesRow();
};

void TestStockList::columnsInOrder()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    // An empty filter lists every depot.
    const QList<QSqlRecord> rows = s.rows({});
    QVERIFY(!rows.isEmpty());
    QStringList names;
    for (int c = 0; c < rows.first().count(); ++c)
        names << SchemaSpelling(rows.first().fieldName(c));
    // Image is in the column list even without pictures; it is only null then.
    QCOMPARE(names, QStringList({"DPID", "PID", "Name", "Image", "Factory", "Remark", "Trademark", "NewID",
                                 "OldID", "Unit", "SortView", "ID", "DSpec", "DColor", "AvgPrice",
                                 "SumAmount", "SumTotalPrice"}));
}

void TestStockList::byDepot_data()
{
    QTest::addColumn<QString>("depot");
    QTest::addColumn<QStringList>("listed");
    // The key orders by product number; a variant is listed once per depot that holds it.
    QTest::newRow("every depot") << QString()
                                 << QStringList{"东仓:白衬衫M", "西仓:白衬衫M", "西仓:白衬衫L", "东仓:面包"};
    QTest::newRow("东仓") << QStringLiteral("东仓") << QStringList{"东仓:白衬衫M", "东仓:面包"};
    QTest::newRow("西仓") << QStringLiteral("西仓") << QStringList{"西仓:白衬衫M", "西仓:白衬衫L"};
}

void TestStockList::byDepot()
{
    QFETCH(QString, depot);
    QFETCH(QStringList, listed);
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    StockListFilter filter;
    // An empty depot name means no depot filter (0).
    filter.depotId = depot.isEmpty() ? 0 : depot == QStringLiteral("东仓") ? s.east : s.west;
    QStringList got = s.listed(filter);
    // Rows of one product number keep no fixed order among themselves.
    QStringList want = listed;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    QCOMPARE(got, want);
    // The NewID column must already come out in ascending order, the order the key gives.
    const QStringList names = [&] {
        QStringList out;
        for (const QSqlRecord &r : s.rows(filter))
            out << r.value(QStringLiteral("NewID")).toString();
        return out;
    }();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
}

void TestStockList::values_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("value");
    QTest::newRow("stock") << 3.0 << QStringLiteral("2.50") << 7.5;
    QTest::newRow("zero quantity") << 0.0 << QStringLiteral("4.00") << 0.0;
    QTest::newRow("negative quantity") << -2.0 << QStringLiteral("4.00") << -8.0;
    QTest::newRow("fraction") << 1.5 << QStringLiteral("0.10") << 0.15;
}

void TestStockList::values()
{
    QFETCH(double, amount);
    QFETCH(QString, cost);
    QFETCH(double, value);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int depot = f.addDepot(QStringLiteral("仓"));
    const QString variant = f.addVariant(f.addProduct(QStringLiteral("货")));
    // A stored value that disagrees: the list recomputes it and never reads it.
    f.book().exec(QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount, TotalPrice, Cost) "
                                 "VALUES (?, ?, ?, 999, ?)"),
                  {depot, variant, amount, M(cost.toLatin1().constData()).toDouble()});
    const ListQuery list = StockListQuery(f.book(), {});
    QSqlQuery q = f.book().exec(list.sortedSql(), list.values);
    QVERIFY(q.next());
    // SumAmount is the stored quantity, and SumTotalPrice is recomputed as quantity × cost. For
    // example, -2 × 4.00 = -8.00 and 1.5 × 0.10 = 0.15; the stored 999 is never read.
    QCOMPARE(q.value(QStringLiteral("SumAmount")).toDouble(), amount);
    QCOMPARE(q.value(QStringLiteral("AvgPrice")).toDouble(), M(cost.toLatin1().constData()).toDouble());
    // Compared as Money so that double rounding in the product does not fail the test.
    QCOMPARE(Money::fromDouble(q.value(QStringLiteral("SumTotalPrice")).toDouble()),
             Money::fromDouble(value));
    // The single stock row gives exactly one list row.
    QVERIFY(!q.next());
}

void TestStockList::byCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("depot"); // 0 every depot, 1 东仓
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("root") << 0 << 0
                          << QStringList{"东仓:白衬衫M", "西仓:白衬衫M", "西仓:白衬衫L", "东仓:面包"};
    // 白衬衫 is filed in 服装 and in 上衣 below it: still one row per stock row.
    QTest::newRow("branch") << 1 << 0 << QStringList{"东仓:白衬衫M", "西仓:白衬衫M", "西仓:白衬衫L"};
    QTest::newRow("leaf") << 2 << 0 << QStringList{"东仓:白衬衫M", "西仓:白衬衫M", "西仓:白衬衫L"};
    QTest::newRow("branch and depot") << 1 << 1 << QStringList{"东仓:白衬衫M"};
    // Only the bread is filed in 食品.
    QTest::newRow("食品") << 3 << 0 << QStringList{"东仓:面包"};
    // An unknown category lists nothing rather than everything.
    QTest::newRow("unknown category") << 99 << 0 << QStringList{};
}

void TestStockList::byCategory()
{
    QFETCH(int, category);
    QFETCH(int, depot);
    QFETCH(QStringList, listed);
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    StockListFilter filter;
    filter.categoryId = category;
    filter.depotId = depot == 1 ? s.east : 0;
    QStringList got = s.listed(filter);
    std::sort(got.begin(), got.end());
    std::sort(listed.begin(), listed.end());
    QCOMPARE(got, listed);
}

void TestStockList::keyword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depot"); // 0 every depot, 1 东仓, 2 西仓
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("name") << QStringLiteral("衬衫") << 0 << 0
                          << QStringList{"东仓:白衬衫M", "西仓:白衬衫M", "西仓:白衬衫L"};
    QTest::newRow("name in another depot")
        << QStringLiteral("衬衫") << 2 << 0 << QStringList{"西仓:白衬衫M", "西仓:白衬衫L"};
    // Product numbers match regardless of case: "a002" finds A002.
    QTest::newRow("number") << QStringLiteral("a002") << 0 << 0 << QStringList{"东仓:面包"};
    // "A00" matches all three numbers; category 3 narrows the result to the bread.
    QTest::newRow("with category") << QStringLiteral("A00") << 0 << 3 << QStringList{"东仓:面包"};
    // A keyword of spaces acts as no keyword, leaving only the depot filter.
    QTest::newRow("blank") << QStringLiteral("   ") << 1 << 0 << QStringList{"东仓:白衬衫M", "东仓:面包"};
    // The grey hint pressed as a keyword is searched as text: nothing is called that.
    QTest::newRow("hint text") << QStringLiteral("请输入查询关键字") << 0 << 0 << QStringList{};
    // "%" is matched as a character, not as a LIKE wildcard, so nothing is found.
    QTest::newRow("wildcards taken literally") << QStringLiteral("%") << 0 << 0 << QStringList{};
    // The spec is not among the key's search fields.
    QTest::newRow("spec not searched") << QStringLiteral("M") << 0 << 0 << QStringList{};
}

void TestStockList::keyword()
{
    QFETCH(QString, text);
    QFETCH(int, depot);
    QFETCH(int, category);
    QFETCH(QStringList, listed);
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    StockListFilter filter;
    filter.searchText = text;
    filter.categoryId = category;
    filter.depotId = depot == 1 ? s.east : depot == 2 ? s.west : 0;
    QStringList got = s.listed(filter);
    std::sort(got.begin(), got.end());
    std::sort(listed.begin(), listed.end());
    QCOMPARE(got, listed);
}

void TestStockList::vanishedVariantsDropOut()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    // The variant L and the whole bread product are deleted; their stock rows drop out of the
    // list.
    s.f.book().exec(QStringLiteral("DELETE FROM NEWPRODUCT WHERE ID = ?"), {s.shirtL});
    s.f.book().exec(QStringLiteral("DELETE FROM PRODUCT WHERE ID = ?"), {s.bread});
    StockListFilter filter;
    QStringList got = s.listed(filter);
    std::sort(got.begin(), got.end());
    QCOMPARE(got, QStringList({"东仓:白衬衫M", "西仓:白衬衫M"}));
    // The stock rows themselves are still there.
    QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOTPROD")).toInt(), 4);
}

void TestStockList::costHiddenAndPicturesLeftOut()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    // The bread gets picture bytes so that the Image column can be checked both ways.
    s.f.book().exec(QStringLiteral("UPDATE PRODUCT SET Image = ? WHERE ID = ?"),
                    {QByteArray("jpeg"), s.bread});
    StockListFilter filter;
    filter.depotId = s.east;
    filter.searchText = QStringLiteral("面包");
    QList<QSqlRecord> rows = s.rows(filter);
    QCOMPARE(rows.size(), 1);
    // Without withPictures the Image column is null.
    QVERIFY(rows.first().value(QStringLiteral("Image")).isNull());
    // 4 × 1.00 = 4.00.
    QCOMPARE(rows.first().value(QStringLiteral("SumTotalPrice")).toDouble(), 4.0);

    filter.withPictures = true;
    // withPictures brings the bytes; hideCost nulls AvgPrice and SumTotalPrice but keeps
    // SumAmount.
    filter.hideCost = true;
    rows = s.rows(filter);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("Image")).toByteArray(), QByteArray("jpeg"));
    QVERIFY(rows.first().value(QStringLiteral("AvgPrice")).isNull());
    QVERIFY(rows.first().value(QStringLiteral("SumTotalPrice")).isNull());
    QCOMPARE(rows.first().value(QStringLiteral("SumAmount")).toDouble(), 4.0);
}

void TestStockList::deleteStockRow()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    // The operator name is expected in the log line's Operator column.
    s.f.session().values.operatorName = QStringLiteral("张三");
    const int row =
        s.f.book()
            .scalar(QStringLiteral("SELECT ID FROM DEPOTPROD WHERE DepotID = ? AND NewProductID = ?"),
                    {s.west, s.shirtM})
            .toInt();
    // True means the row existed and was deleted.
    QVERIFY(DeleteStockRow(s.f.session(), row));
    QCOMPARE(StockRowCount(s.f, s.west, s.shirtM), 0);
    QCOMPARE(StockRowCount(s.f, s.east, s.shirtM), 1); // the same variant in the other depot stays
    QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOTPROD")).toInt(), 3);
    QSqlQuery q = s.f.book().exec(QStringLiteral("SELECT Remark, Operator FROM XLOG"));
    QVERIFY(q.next());
    // The remark names the depot, product, spec and colour, and the quantity with two decimals.
    QCOMPARE(q.value(0).toString(),
             QStringLiteral("删除库存记录 仓库:西仓 商品:白衬衫 规格:M 颜色:白 数量:7.00"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("张三"));
    // Exactly one log line is written.
    QVERIFY(!q.next());
}

void TestStockList::deleteVanishedRow()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    // A row deleted meanwhile: nothing to delete, nothing logged.
    QVERIFY(!DeleteStockRow(s.f.session(), 9999));
    QCOMPARE(s.logLines(QStringLiteral("%")), 0);
    // A row whose variant is gone is still named by its depot and quantity, and deleted.
    const int row = s.f.book()
                        .scalar(QStringLiteral("SELECT ID FROM DEPOTPROD WHERE NewProductID = ?"), {s.shirtL})
                        .toInt();
    s.f.book().exec(QStringLiteral("DELETE FROM NEWPRODUCT WHERE ID = ?"), {s.shirtL});
    QVERIFY(DeleteStockRow(s.f.session(), row));
    // The pattern skips the product part with %, and only the depot and quantity are matched.
    QCOMPARE(s.logLines(QStringLiteral("删除库存记录 仓库:西仓 %数量:2.00")), 1);
}

void TestStockList::deleteFaultLeavesRow()
{
    Stocked s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
    const int row = s.f.book()
                        .scalar(QStringLiteral("SELECT ID FROM DEPOTPROD WHERE NewProductID = ?"), {s.breadV})
                        .toInt();
    // The log line fails: the row stays, as if nothing had been tried.
    FailNthStatement(s.f.book(), QStringLiteral("XLOG"), QStringLiteral("INSERT"), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteStockRow(s.f.session(), row));
    // The row is still there and no log line exists: the deletion and its log line stand or fall
    // together.
    QCOMPARE(StockRowCount(s.f, s.east, s.breadV), 1);
    QCOMPARE(s.logLines(QStringLiteral("%")), 0);
}

QTEST_GUILESS_MAIN(TestStockList)
#include "tst_stock_list.moc"
