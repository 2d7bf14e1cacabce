// The statements of the bill lists on a small book of every kind: the search forms (dates or none ×
// keyword or none) on both tabs, calendar days inclusive at both ends whatever the time of day, keywords
// taken literally and never spliced into the statement, the order of the lists, and the master/detail
// statements both ways.
#include "bill_helpers.h"
#include "bill_list_book.h"
#include "data/schema.h"

#include "data/connection.h"
#include "queries/bill_list_queries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

Q_DECLARE_METATYPE(quorlin::BillKind)
Q_DECLARE_METATYPE(quorlin::BillListTab)

namespace {

const char *kindName(BillKind kind)
{
    switch (kind) {
    case BillKind::Purchase:
        return "purchase";
    case BillKind::PurchaseReturn:
        return "purchase return";
    case BillKind::Sale:
        return "sale";
    case BillKind::CustomerReturn:
        return "customer return";
    }
    return "";
}

// One book with the four bills of every kind.
struct Book
{
    BookFixture fixture;
    QMap<BillKind, ListBills> bills;

    Book()
    {
        if (!fixture.ok())
            return;
        const ListBills first = AddListBills(fixture, BillKind::Purchase);
        bills.insert(BillKind::Purchase, first);
        for (BillKind kind : {BillKind::PurchaseReturn, BillKind::Sale, BillKind::CustomerReturn})
            bills.insert(kind, AddListBills(fixture, kind, &first));
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The indexes (into ListBills::numbers) of the bills a list's rows belong to, in list order; a line
// list gives one entry per line.
QList<int> billsOf(const ListQuery &list, BillKind kind, BillListTab tab)
{
    const ListBills &bills = book().bills.value(kind);
    const QString column = tab == BillListTab::ByBill ? QStringLiteral("ID") : billKindInfo(kind).keyColumn;
    QSqlQuery q = book().fixture.book().exec(list.sortedSql(), list.values);
    QList<int> out;
    while (q.next())
        out << int(bills.numbers.indexOf(q.value(column).toString()));
    return out;
}

} // namespace

class TestBillListQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(book().fixture.ok(), qPrintable(book().fixture.error())); }

    void search_data()
    {
        QTest::addColumn<BillKind>("kind");
        QTest::addColumn<BillListTab>("tab");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("expected"); // bill indexes in list order (newest first)

        const QDate nov30(2026, 11, 30), dec1(2026, 12, 1), dec13(2026, 12, 13), dec14(2026, 12, 14);
        const auto byBill = BillListTab::ByBill;
        const auto byProduct = BillListTab::ByProduct;
        struct Case
        {
            const char *name;
            BillListTab tab;
            QDate from, to;
            QString keyword;
            QList<int> expected;
        };
        const QList<Case> cases = {
            {"no dates, no keyword", byBill, {}, {}, {}, {3, 2, 1, 0}},
            {"range ending on a bill saved at 23:59:59", byBill, dec1, dec13, {}, {2, 1}},
            {"one day", byBill, dec13, dec13, {}, {2}},
            {"range starting on a bill saved at 00:00:00", byBill, dec14, dec14, {}, {3}},
            {"a range with no bill", byBill, QDate(2026, 10, 1), QDate(2026, 10, 31), {}, {}},
            {"start cleared: no date limit", byBill, {}, dec13, {}, {3, 2, 1, 0}},
            {"end cleared: no date limit", byBill, nov30, {}, {}, {3, 2, 1, 0}},
            {"keyword, no dates", byBill, {}, {}, QStringLiteral("利达"), {3, 2, 0}},
            {"keyword and dates", byBill, dec1, dec13, QStringLiteral("利达"), {2}},
            {"blanks only: no keyword", byBill, dec1, dec13, QStringLiteral("   "), {2, 1}},
            {"keyword trimmed", byBill, {}, {}, QStringLiteral("  首单 "), {1}},
            {"a quote", byBill, {}, {}, QStringLiteral("华强'"), {1}},
            {"a percent sign finds itself only", byBill, {}, {}, QStringLiteral("%"), {0}},
            {"an underscore finds itself only", byBill, {}, {}, QStringLiteral("_"), {1}},
            {"a backslash finds nothing", byBill, {}, {}, QStringLiteral("\\"), {}},
            {"statement text as keyword", byBill, {}, {}, QStringLiteral("') OR 1=1 --"), {}},
            {"lines, no dates, no keyword", byProduct, {}, {}, {}, {3, 2, 1, 1, 0}},
            {"lines of one day", byProduct, dec13, dec13, {}, {2}},
            {"lines by product name", byProduct, {}, {}, QStringLiteral("面包"), {3, 1, 0}},
            {"lines by product number and dates", byProduct, dec1, dec13, QStringLiteral("A002"), {1}},
            {"lines: the partner is no line search field", byProduct, {}, {}, QStringLiteral("利达"), {}},
        };
        for (BillKind kind : AllBillKinds)
            for (const Case &c : cases)
                QTest::addRow("%s: %s", kindName(kind), c.name)
                    << kind << c.tab << c.from << c.to << c.keyword << c.expected;
    }

    void search()
    {
        QFETCH(BillKind, kind);
        QFETCH(BillListTab, tab);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, expected);

        const ListQuery list = BillSearchQuery(book().fixture.book(), kind, tab, {from, to, keyword});
        QList<int> got = billsOf(list, kind, tab);
        if (tab == BillListTab::ByProduct) {
            // Lines of one date come in no set order among themselves; compare them as a multiset.
            std::sort(got.begin(), got.end(), std::greater<int>());
        }
        QCOMPARE(got, expected);

        // What the user typed and the dates reach the database only as bound values: other dates and
        // a harmless word give the same statement text.
        const BillSearch other{from.isValid() ? QDate(2001, 2, 3) : QDate(),
                               to.isValid() ? QDate(2001, 2, 4) : QDate(),
                               keyword.trimmed().isEmpty() ? QString() : QStringLiteral("x")};
        QCOMPARE(list.sql, BillSearchQuery(book().fixture.book(), kind, tab, other).sql);
    }

    // The statement forms: no WHERE without a limit, the date test alone, the keyword alone, both.
    void statementForms_data()
    {
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("where");
        // STOCKLIST searches ID, ProvideName, StockBillID and Remark.
        const Dialect &dialect = test::runDialect();
        QStringList tests;
        for (const char *field : {"UT.ID", "UT.ProvideName", "UT.StockBillID", "UT.Remark"})
            tests << QLatin1Char('(') + dialect.like(QString::fromLatin1(field)) + QLatin1Char(')');
        const QString words = QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        const QString days = QStringLiteral("(UT.StockDate >= ? AND UT.StockDate < ?)");
        QTest::newRow("neither") << false << QString() << 0 << QString();
        QTest::newRow("dates") << true << QString() << 2 << QStringLiteral(" WHERE ") + days;
        QTest::newRow("keyword") << false << QStringLiteral("x") << 4 << QStringLiteral(" WHERE ") + words;
        QTest::newRow("both") << true << QStringLiteral("x") << 6
                              << QStringLiteral(" WHERE (") + days + QStringLiteral(" AND ") + words +
                                     QLatin1Char(')');
    }

    void statementForms()
    {
        QFETCH(bool, dates);
        QFETCH(QString, keyword);
        QFETCH(int, values);
        QFETCH(QString, where);
        BillSearch search;
        search.keyword = keyword;
        if (dates) {
            search.from = QDate(2026, 12, 1);
            search.to = QDate(2026, 12, 13);
        }
        const ListQuery list =
            BillSearchQuery(book().fixture.book(), BillKind::Purchase, BillListTab::ByBill, search);
        QCOMPARE(list.sql, QStringLiteral("SELECT * FROM (") + BillListBase(BillKind::Purchase) +
                               QStringLiteral(") AS UT") + where);
        QCOMPARE(list.values.size(), values);
        if (dates) {
            // The end day is written as the day after it, compared with "<".
            QCOMPARE(list.values.at(0).toString(), QStringLiteral("2026-12-01"));
            QCOMPARE(list.values.at(1).toString(), QStringLiteral("2026-12-14"));
        }
        QCOMPARE(list.order,
                 QStringLiteral(" ORDER BY UT.StockDate") + test::runDialect().sortDirection(true));
    }

    void allBills_data()
    {
        QTest::addColumn<BillKind>("kind");
        for (BillKind kind : AllBillKinds)
            QTest::newRow(kindName(kind)) << kind;
    }

    void allBills()
    {
        QFETCH(BillKind, kind);
        const ListQuery list = AllBillsQuery(book().fixture.book(), kind);
        QVERIFY(list.values.isEmpty());
        QCOMPARE(billsOf(list, kind, BillListTab::ByBill), (QList<int>{3, 2, 1, 0}));
    }

    void masterDetail_data() { allBills_data(); }

    void masterDetail()
    {
        QFETCH(BillKind, kind);
        Connection &db = book().fixture.book();
        const ListBills &bills = book().bills.value(kind);
        const BillKindInfo &info = billKindInfo(kind);
        const QString partner =
            info.isPurchaseKind() ? QStringLiteral("ProvideName") : QStringLiteral("ClientName");

        // The lines of bill 1, with their product, variant, bill date and the bill's names.
        const ListQuery lines = LinesOfBillQuery(db, kind, bills.numbers.at(1));
        QSqlQuery q = db.exec(lines.sortedSql(), lines.values);
        QStringList got;
        QStringList billsOfLines;
        while (q.next()) {
            QCOMPARE(q.value(info.keyColumn).toString(), bills.numbers.at(1));
            QCOMPARE(q.value(info.dateColumn).toString(), QStringLiteral("2026-12-01 00:00:00"));
            QCOMPARE(q.value(partner).toString(), QStringLiteral("华强'_供应"));
            QCOMPARE(q.value("DepotName").toString(), QStringLiteral("东仓"));
            QCOMPARE(q.value("EmployeeName").toString(), QStringLiteral("经办"));
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value("Name").toString(), q.value("DSpec").toString())
                       .arg(q.value("Amount").toDouble())
                       .arg(q.value("TotalPrice").toDouble());
            billsOfLines << q.value(info.keyColumn).toString();
        }
        got.sort();
        QCOMPARE(got, (QStringList{QStringLiteral("白衬衫 M 2 10"), QStringLiteral("面包  1 3")}));

        // Below the line list: the bill a line names is bill 1, alone.
        QCOMPARE(billsOfLines.size(), 2);
        for (const QString &number : billsOfLines)
            QCOMPARE(billsOf(BillOfLineQuery(db, kind, number), kind, BillListTab::ByBill), QList<int>{1});
        // A bill number that is none gives no row either way.
        QCOMPARE(
            billsOf(LinesOfBillQuery(db, kind, QStringLiteral("' OR ''='")), kind, BillListTab::ByProduct),
            QList<int>{});
        QCOMPARE(billsOf(BillOfLineQuery(db, kind, QString()), kind, BillListTab::ByBill), QList<int>{});
    }

    // The field lists the grids are built from are the columns the statements give.
    void fieldsOfTheStatements_data() { allBills_data(); }
    void fieldsOfTheStatements()
    {
        QFETCH(BillKind, kind);
        for (const auto &[base, fields] : {std::pair{BillListBase(kind), BillListFields(kind)},
                                           std::pair{BillLineBase(kind), BillLineFields(kind)}}) {
            const QSqlRecord record = book().fixture.book().exec(base).record();
            QStringList names;
            for (int i = 0; i < record.count(); ++i)
                names << SchemaSpelling(record.fieldName(i));
            QCOMPARE(names, fields);
        }
    }

    // The lines key serves the bill windows' lines too, so the user can mark as searched a field the
    // list's statement lacks (another kind's bill number, the brand): the search leaves it out and still
    // finds what the other fields find, on both tabs; marked as a sort field, the order leaves it out.
    void fieldsTheStatementLacks_data() { allBills_data(); }
    void fieldsTheStatementLacks()
    {
        QFETCH(BillKind, kind);
        // A book of its own: the shared one keeps the shipped settings.
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        const ListBills bills = AddListBills(f, kind);
        const BillListKeys keys = BillListGridKeys(kind);
        QStringList lacking;
        QSqlQuery rows = f.book().exec(QStringLiteral("SELECT OldFieldName FROM VIEWCFG WHERE TableName = ?"),
                                       {keys.lines});
        while (rows.next()) {
            if (!BillLineFields(kind).contains(rows.value(0).toString(), Qt::CaseInsensitive))
                lacking << rows.value(0).toString();
        }
        rows.finish();
        QVERIFY(!lacking.isEmpty());
        for (const QString &field : std::as_const(lacking))
            f.book().exec(QStringLiteral("UPDATE VIEWCFG SET IsSeach = 1, ValueType = 1 "
                                         "WHERE TableName = ? AND OldFieldName = ?"),
                          {keys.lines, field});
        // The bill key too, as a book whose settings name a field no list has.
        f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET OldFieldName = 'Trademark', IsSeach = 1, ValueType = 1 "
                           "WHERE TableName = ? AND OldFieldName = 'IsSelect'"),
            {keys.bills});

        const auto found = [&](BillListTab tab, const QString &keyword) {
            const ListQuery list = BillSearchQuery(f.book(), kind, tab, {{}, {}, keyword});
            for (const QString &field : std::as_const(lacking))
                [&] { QVERIFY2(!list.sql.contains(QStringLiteral("UT.") + field), qPrintable(field)); }();
            const QString column =
                tab == BillListTab::ByBill ? QStringLiteral("ID") : billKindInfo(kind).keyColumn;
            QSqlQuery q = f.book().exec(list.sortedSql(), list.values);
            QList<int> out;
            while (q.next())
                out << int(bills.numbers.indexOf(q.value(column).toString()));
            std::sort(out.begin(), out.end(), std::greater<int>());
            return out;
        };
        QCOMPARE(found(BillListTab::ByProduct, QStringLiteral("面包")), (QList<int>{3, 1, 0}));
        QCOMPARE(found(BillListTab::ByBill, QStringLiteral("利达")), (QList<int>{3, 2, 0}));

        // The same for the sort fields: every field of the keys marked as sorted, the lists still run.
        for (const QString &key : {keys.bills, keys.lines, keys.lineList})
            f.book().exec(QStringLiteral("UPDATE VIEWCFG SET IsOrder = 1 WHERE TableName = ?"), {key});
        const QList<ListQuery> lists{
            BillSearchQuery(f.book(), kind, BillListTab::ByBill, {}),
            BillSearchQuery(f.book(), kind, BillListTab::ByProduct, {}),
            AllBillsQuery(f.book(), kind),
            LinesOfBillQuery(f.book(), kind, bills.numbers.first()),
            BillOfLineQuery(f.book(), kind, bills.numbers.first()),
        };
        for (const ListQuery &list : lists) {
            QVERIFY(list.order.contains(QStringLiteral("ORDER BY")));
            for (const QString &field : std::as_const(lacking))
                [&] {
                    QVERIFY2(!list.order.contains(QStringLiteral("UT.") + field + QLatin1Char(' ')),
                             qPrintable(field));
                }();
            QSqlQuery q = f.book().exec(list.sortedSql(), list.values);
            QVERIFY(q.next());
        }
    }

    // A bill whose employee row is gone is not listed (the names are inner joins), neither are its lines.
    void billWithoutEmployeeNotListed()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const ListBills bills = AddListBills(f, BillKind::Sale);
        const int employee =
            f.book()
                .scalar(QStringLiteral("SELECT EmployeeID FROM SALE WHERE ID = ?"), {bills.numbers.at(2)})
                .toInt();
        f.book().exec(QStringLiteral("UPDATE SALE SET EmployeeID = ? WHERE ID = ?"),
                      {employee + 1000, bills.numbers.at(2)});
        QSqlQuery q = f.book().exec(AllBillsQuery(f.book(), BillKind::Sale).sortedSql());
        QStringList ids;
        while (q.next())
            ids << q.value("ID").toString();
        QCOMPARE(ids, (QStringList{bills.numbers.at(3), bills.numbers.at(1), bills.numbers.at(0)}));
        const ListQuery lines = LinesOfBillQuery(f.book(), BillKind::Sale, bills.numbers.at(2));
        QVERIFY(!f.book().exec(lines.sortedSql(), lines.values).next());
    }
};

QTEST_GUILESS_MAIN(TestBillListQueries)
#include "tst_bill_list_queries.moc"
