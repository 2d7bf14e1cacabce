// Demo books: filled through the bill, transfer and count services, stock on hand equal to the posted
// movements, rows shaped as the windows write them, and one seed always giving one book.
#include "bill_helpers.h"
#include "data/schema.h"
#include "scripted_interaction.h"

#include "app/demo_book.h"
#include "basic/variants.h"
#include "data/progress.h"
#include "data/refusal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

const DemoOptions kSmall{30, 80, 7};

// Every (depot, variant) whose stock row disagrees with its movements: purchases and customer returns
// in, purchase returns and sales out, transfers out of one depot and into the other, all summed from
// the line tables of the bills that still exist. The demo's count is its last act, so a counted row
// must hold the last counted quantity instead. A movement without a stock row is a mismatch too.
const char *const kStockMismatches = R"(
WITH moves(DepotID, NewProductID, q) AS (
    SELECT H.DepotID, L.NewProductID, L.Amount FROM STOCKPROD L JOIN STOCK H ON H.ID = L.StockID
    UNION ALL SELECT H.DepotID, L.NewProductID, -L.Amount FROM STOCKPRODBACK L JOIN STOCKBACK H ON H.ID = L.StockBackID
    UNION ALL SELECT H.DepotID, L.NewProductID, -L.Amount FROM SALEPROD L JOIN SALE H ON H.ID = L.SaleID
    UNION ALL SELECT H.DepotID, L.NewProductID, L.Amount FROM SALEPRODBACK L JOIN SALEBACK H ON H.ID = L.SaleBackID
    UNION ALL SELECT H.DepotOutID, L.NewProductID, -L.Amount FROM SWITCHPROD L JOIN SWITCHDEPOT H ON H.ID = L.SwitchID
    UNION ALL SELECT H.DepotInID, L.NewProductID, L.Amount FROM SWITCHPROD L JOIN SWITCHDEPOT H ON H.ID = L.SwitchID),
moved AS (SELECT DepotID, NewProductID, SUM(q) AS q FROM moves GROUP BY DepotID, NewProductID),
counted AS (SELECT DepotID, NewProductID, CheckAmount AS c FROM DEPOTCHECK
            WHERE ID IN (SELECT MAX(ID) FROM DEPOTCHECK GROUP BY DepotID, NewProductID)),
keys AS (SELECT DepotID, NewProductID FROM moved UNION SELECT DepotID, NewProductID FROM DEPOTPROD)
SELECT k.DepotID, k.NewProductID,
       CASE WHEN c.c IS NOT NULL AND d.ID IS NOT NULL THEN c.c ELSE COALESCE(m.q, 0) END AS expected,
       d.Amount AS actual
FROM keys k
LEFT JOIN moved m ON m.DepotID = k.DepotID AND m.NewProductID = k.NewProductID
LEFT JOIN counted c ON c.DepotID = k.DepotID AND c.NewProductID = k.NewProductID
LEFT JOIN DEPOTPROD d ON d.DepotID = k.DepotID AND d.NewProductID = k.NewProductID
WHERE d.ID IS NULL
   OR abs(CASE WHEN c.c IS NOT NULL THEN c.c ELSE COALESCE(m.q, 0) END - COALESCE(d.Amount, 0)) > 1e-6
)";

QStringList stockMismatches(Connection &book)
{
    QStringList found;
    QSqlQuery q = book.exec(QString::fromUtf8(kStockMismatches));
    while (q.next()) {
        found << QStringLiteral("depot %1 variant %2: expected %3, stored %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).isNull() ? QStringLiteral("no row") : q.value(3).toString());
    }
    return found;
}

int count(Connection &book, const QString &sql)
{
    return book.scalar(sql).toInt();
}

// The book's contents, table by table in rowid order, with each variant GUID (which the variant
// service draws itself) replaced by its product, spec and colour, and the stamps of the
// moment of filling (log times, audit days) left out.
QStringList normalisedBook(Connection &book)
{
    QHash<QString, QString> variants;
    QSqlQuery v = book.exec(QStringLiteral("SELECT ID, ProductID, DSpec, DColor FROM NEWPRODUCT"));
    while (v.next())
        variants.insert(v.value(0).toString(),
                        QStringLiteral("variant(%1|%2|%3)")
                            .arg(v.value(1).toString(), v.value(2).toString(), v.value(3).toString()));
    QStringList tables;
    QSqlQuery names =
        book.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    QStringList rows;
    for (const QString &table : tables) {
        QSqlQuery q = book.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(checkedName(table)));
        while (q.next()) {
            const QSqlRecord record = q.record();
            QStringList cells{table};
            for (int i = 0; i < record.count(); ++i) {
                const QString column = SchemaSpelling(record.fieldName(i));
                if (column == QLatin1String("WriteDate") || column == QLatin1String("CheckDate"))
                    continue;
                const QString text = q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString();
                cells << variants.value(text, text);
            }
            rows << cells.join(u'|');
        }
    }
    return rows;
}

} // namespace

class TestDemoBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindOfWorkIsThere();
    void productsAsTheWindowsWriteThem();
    void stockEqualsMovements();
    void sameSeedSameBook();
    void writesUnderDemoOperatorWhenNoneIsSet();
    void refusesBookInUse();
    void aCancelledDemoBookLeavesNoBook_data();
    void aCancelledDemoBookLeavesNoBook();

private:
    std::unique_ptr<BookFixture> m_fixture;
    DemoReport m_report;
};

void TestDemoBook::initTestCase()
{
    m_fixture = std::make_unique<BookFixture>();
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->error()));
    QStringList steps;
    m_report = FillDemoBook(m_fixture->session(), kSmall, [&steps](const QString &step) { steps << step; });
    QVERIFY(steps.contains(QStringLiteral("商品 30/30")));
    QVERIFY(steps.contains(QStringLiteral("单据 80/80")));
}

void TestDemoBook::everyKindOfWorkIsThere()
{
    Connection &book = m_fixture->book();
    const DemoReport &r = m_report;
    QCOMPARE(r.products, 30);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODUCT")), 30);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM NEWPRODUCT")), r.variants);
    QVERIFY(r.variants >= 30);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM DEPOT")), r.depots);
    QVERIFY(r.depots >= 3);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM DEPOT WHERE IsDefault = 1")), 1);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PROVIDE")), r.suppliers);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM CLIENT")), r.clients);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM EMPLOYEE")), r.employees);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODSORT")), r.categories);

    // Every kind of document, and every kind of later change, happens even in a short history.
    QCOMPARE(r.documents(), kSmall.bills);
    for (int n : {r.purchases, r.purchaseReturns, r.sales, r.customerReturns, r.transfers, r.edited,
                  r.deleted, r.audited, r.countLines})
        QVERIFY(n > 0);
    const int headers =
        count(book, QStringLiteral("SELECT (SELECT count(*) FROM STOCK) + (SELECT count(*) FROM STOCKBACK) "
                                   "+ (SELECT count(*) FROM SALE) + (SELECT count(*) FROM SALEBACK) "
                                   "+ (SELECT count(*) FROM SWITCHDEPOT)"));
    QCOMPARE(headers, r.documents() - r.deleted);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM XLOG WHERE Remark LIKE '删除%'")), r.deleted);
    QCOMPARE(count(book, QStringLiteral("SELECT (SELECT count(*) FROM STOCK WHERE IsCheck = 1) "
                                        "+ (SELECT count(*) FROM STOCKBACK WHERE IsCheck = 1) "
                                        "+ (SELECT count(*) FROM SALE WHERE IsCheck = 1) "
                                        "+ (SELECT count(*) FROM SALEBACK WHERE IsCheck = 1)")),
             r.audited);
    // Every bill still has lines; no working line is left behind.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM STOCK H WHERE NOT EXISTS "
                                        "(SELECT 1 FROM STOCKPROD L WHERE L.StockID = H.ID)")),
             0);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM SALE H WHERE NOT EXISTS "
                                        "(SELECT 1 FROM SALEPROD L WHERE L.SaleID = H.ID)")),
             0);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM PRODVIEW")), 0);
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM DEPOTCHECK")), r.countLines);
    QCOMPARE(count(book, QStringLiteral("SELECT count(DISTINCT DepotID) FROM DEPOTCHECK")), 1);
    QCOMPARE(count(book, QStringLiteral("SELECT DepotID FROM DEPOTCHECK LIMIT 1")), r.countDepotId);

    // Bill numbers follow the bill dates, which lie in the generated history, not today.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, StockDate FROM STOCK"));
    while (q.next()) {
        const QDateTime date =
            QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(date.isValid());
        QVERIFY(date.date() >= r.firstDay && date.date() <= r.lastDay);
        QVERIFY2(q.value(0).toString().startsWith(QStringLiteral("JH") +
                                                  date.toString(QStringLiteral("yyMMddHHmm"))),
                 qPrintable(q.value(0).toString()));
    }
}

void TestDemoBook::productsAsTheWindowsWriteThem()
{
    Connection &book = m_fixture->book();
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, NewID, Name, SortView, Spec, Color, Price, MPrice FROM PRODUCT "
                                 "ORDER BY NewID"));
    int n = 0;
    while (q.next()) {
        ++n;
        const QString id = q.value(0).toString();
        QVERIFY(guid.match(id).hasMatch());
        QCOMPARE(q.value(1).toString(), QStringLiteral("A%1").arg(n, 3, 10, QLatin1Char('0')));
        QVERIFY(!q.value(2).toString().isEmpty());
        QVERIFY(q.value(6).toDouble() > 0);
        QVERIFY(q.value(7).toDouble() > q.value(6).toDouble());

        // Filed under a top category and one of its children; the display text joins their captions.
        QSqlQuery sorts =
            book.exec(QStringLiteral("SELECT S.ID, S.PID, S.Caption FROM PRODRECORD R JOIN PRODSORT S "
                                     "ON S.ID = R.ProdSortID WHERE R.ProductID = ? ORDER BY S.PID"),
                      {id});
        QVERIFY(sorts.next());
        QCOMPARE(sorts.value(1).toInt(), 0);
        const int topId = sorts.value(0).toInt();
        const QString top = sorts.value(2).toString();
        QVERIFY(sorts.next());
        QCOMPARE(sorts.value(1).toInt(), topId);
        QCOMPARE(q.value(3).toString(), top + u'/' + sorts.value(2).toString());
        QVERIFY(!sorts.next());

        // Each variant is one of the product's specs in one of its colours.
        const QStringList specs = SplitToItems(q.value(4).toString());
        const QStringList colours = SplitToItems(q.value(5).toString());
        QSqlQuery variants =
            book.exec(QStringLiteral("SELECT ID, DSpec, DColor FROM NEWPRODUCT WHERE ProductID = ?"), {id});
        int variantCount = 0;
        while (variants.next()) {
            ++variantCount;
            QVERIFY(guid.match(variants.value(0).toString()).hasMatch());
            QVERIFY2(specs.contains(variants.value(1).toString()), qPrintable(variants.value(1).toString()));
            QVERIFY2(colours.contains(variants.value(2).toString()),
                     qPrintable(variants.value(2).toString()));
            QCOMPARE(GetVariantID(book, id, variants.value(1).toString(), variants.value(2).toString()),
                     variants.value(0).toString());
        }
        QVERIFY(variantCount >= 1 && variantCount <= 5);
    }
    QCOMPARE(n, 30);
}

void TestDemoBook::stockEqualsMovements()
{
    Connection &book = m_fixture->book();
    const QStringList mismatches = stockMismatches(book);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 10).join(u'\n')));
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM (SELECT DepotID, NewProductID FROM DEPOTPROD "
                                        "GROUP BY DepotID, NewProductID HAVING count(*) > 1) AS doubled")),
             0);
    // Sales, returns and transfers never take more than a depot holds.
    QCOMPARE(count(book, QStringLiteral("SELECT count(*) FROM DEPOTPROD WHERE Amount < 0")), 0);
    // The count changed the book: some counted rows differ from their movements.
    QVERIFY(m_report.countDifferences > 0);
    QCOMPARE(count(book, QStringLiteral(
                             "SELECT count(*) FROM DEPOTCHECK C JOIN DEPOTPROD D ON D.DepotID = C.DepotID "
                             "AND D.NewProductID = C.NewProductID WHERE D.Amount = C.CheckAmount")),
             m_report.countLines);

    // The check itself sees a movement that the stock does not follow.
    const QString variant =
        book.scalar(QStringLiteral("SELECT NewProductID FROM DEPOTPROD LIMIT 1")).toString();
    book.exec(QStringLiteral("UPDATE DEPOTPROD SET Amount = Amount + 1 WHERE NewProductID = ? AND ID = "
                             "(SELECT MIN(ID) FROM DEPOTPROD WHERE NewProductID = ?)"),
              {variant, variant});
    QCOMPARE(stockMismatches(book).size(), 1);
    book.exec(QStringLiteral("UPDATE DEPOTPROD SET Amount = Amount - 1 WHERE NewProductID = ? AND ID = "
                             "(SELECT MIN(ID) FROM DEPOTPROD WHERE NewProductID = ?)"),
              {variant, variant});
    QVERIFY(stockMismatches(book).isEmpty());
}

void TestDemoBook::sameSeedSameBook()
{
    // On a server the same operations give the same figures: tst_server_books compares the two engines.
    QUORLIN_FILE_BOOK_ONLY("compares two books row by row in the order SQLite numbered them");
    BookFixture again;
    QVERIFY2(again.ok(), qPrintable(again.error()));
    const DemoReport report = FillDemoBook(again.session(), kSmall);
    QCOMPARE(report.documents(), m_report.documents());
    QCOMPARE(report.lines, m_report.lines);
    const QStringList first = normalisedBook(m_fixture->book());
    const QStringList second = normalisedBook(again.book());
    QCOMPARE(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(second[i], first[i]);

    BookFixture other;
    QVERIFY2(other.ok(), qPrintable(other.error()));
    DemoOptions otherSeed = kSmall;
    otherSeed.seed = 8;
    FillDemoBook(other.session(), otherSeed);
    QVERIFY(normalisedBook(other.book()) != first);
    QVERIFY(stockMismatches(other.book()).isEmpty());
}

void TestDemoBook::writesUnderDemoOperatorWhenNoneIsSet()
{
    QCOMPARE(
        count(m_fixture->book(), QStringLiteral("SELECT count(*) FROM STOCK WHERE Operator <> 'tester'")), 0);

    BookFixture unnamed;
    QVERIFY2(unnamed.ok(), qPrintable(unnamed.error()));
    unnamed.session().values.operatorName.clear();
    FillDemoBook(unnamed.session(), DemoOptions{5, 10, 3});
    QVERIFY(unnamed.session().values.operatorName.isEmpty());
    QVERIFY(count(unnamed.book(), QStringLiteral("SELECT count(*) FROM XLOG")) > 0);
    QCOMPARE(count(unnamed.book(), QStringLiteral("SELECT count(*) FROM XLOG WHERE Operator <> '演示'")), 0);
    QVERIFY(stockMismatches(unnamed.book()).isEmpty());
}

void TestDemoBook::refusesBookInUse()
{
    BookFixture used;
    QVERIFY2(used.ok(), qPrintable(used.error()));
    used.addDepot(QStringLiteral("总仓"));
    const QStringList before = BookSnapshot(used.book());
    try {
        FillDemoBook(used.session(), DemoOptions{5, 10, 1});
        QFAIL("a book in use was filled");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("演示数据只能填入新建的空账套。"));
    }
    QCOMPARE(BookSnapshot(used.book()), before);
}

// 取消 while the base data, the products or the bills are made (after a batch of bills was committed)
// leaves no book file and no list entry; a book left to be made counts its work in order up to the
// total of products and bills.
void TestDemoBook::aCancelledDemoBookLeavesNoBook_data()
{
    QTest::addColumn<int>("cancelAfter"); // reports; 0: never
    // The first report is the base data, then one per product (20), then one per bill (250).
    QTest::newRow("base data") << 1;
    QTest::newRow("products") << 11;
    QTest::newRow("bills, after a committed batch") << 241;
    QTest::newRow("not cancelled") << 0;
}

void TestDemoBook::aCancelledDemoBookLeavesNoBook()
{
    QFETCH(int, cancelAfter);
    BookFixture f(false);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    ScriptedInteraction ui;
    if (cancelAfter > 0)
        ui.cancelProgressAfter(cancelAfter);
    const std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("演示账套"), {});
    DemoReport report;
    QString file;
    bool cancelled = false;
    try {
        file = MakeDemoBook(f.session(), QStringLiteral("演示账套"), QStringLiteral("Admin"),
                            DemoOptions{20, 250, 3}, *progress, report);
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QCOMPARE(cancelled, cancelAfter > 0);
    const QList<ScriptedInteraction::ProgressReport> &reports = ui.progressRuns.first().reports;
    const QStringList books = QDir(f.session().dataDir()).entryList(QDir::Files | QDir::Hidden);
    const int listed = f.login().scalar(QStringLiteral("SELECT count(*) FROM DATAPATH")).toInt();
    if (cancelled) {
        QCOMPARE(reports.size(), cancelAfter);
        QVERIFY2(books.isEmpty(), qPrintable(books.join(u' ')));
        QCOMPARE(listed, 0);
        QVERIFY(!f.book().isOpen());
    } else {
        // The open book keeps its log files beside it.
        QCOMPARE(books.filter(QRegularExpression(QStringLiteral("\\.vds$"))),
                 QStringList{QFileInfo(file).fileName()});
        QCOMPARE(listed, 1);
        QCOMPARE(report.products, 20);
        qint64 before = 0;
        for (const ScriptedInteraction::ProgressReport &report : reports) {
            QCOMPARE(report.total, qint64(270));
            QVERIFY(report.done >= before);
            before = report.done;
        }
        QCOMPARE(reports.last().done, qint64(270));
    }
}

QTEST_GUILESS_MAIN(TestDemoBook)
#include "tst_demo_book.moc"
