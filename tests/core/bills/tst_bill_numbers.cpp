// Bill numbers: prefix and time, counted on when several bills are made in the same second.
#include "book_fixture.h"

#include "bills/bill_numbers.h"
#include "data/connection.h"

#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

// Each slot with a matching _data slot runs once per data row, and number() and
// sameSecondSequence() build a new BookFixture for each row, so one row never sees the numbers
// another row inserted.
class TestBillNumbers : public QObject
{
    Q_OBJECT

private slots:
    void number_data();
    void number();
    void sameSecondSequence_data();
    void sameSecondSequence();
    void perKind();
};

// A number is the prefix followed by yyMMddhhmmss of the given time, so 09:30:05 on 2026-03-14
// gives 260314093005. When that number is taken, the seconds part is counted on as a plain number
// and never rolls into the next minute: with 59 taken the result is 60, and with 59 to 61 taken it
// is 62.
void TestBillNumbers::number_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    const QDateTime at5 = QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5));
    const QDateTime at9 = QDateTime(QDate(2026, 3, 14), QTime(9, 30, 9));
    const QDateTime at59 = QDateTime(QDate(2026, 3, 14), QTime(9, 30, 59));

    struct Kind
    {
        const char *table;
        const char *prefix;
    };
    // The same six rows below are repeated for each of these table and prefix pairs.
    const Kind kinds[] = {
        {"STOCK", "JH"}, {"STOCKBACK", "CT"}, {"SALE", "XS"}, {"SALEBACK", "XT"}, {"SWITCHDEPOT", "TB"}};
    for (const Kind &kind : kinds) {
        const QString t = QString::fromLatin1(kind.table);
        const QString p = QString::fromLatin1(kind.prefix);
        // Tags each row with the prefix and the row name so the tags stay unique across the five
        // kinds. It returns the QTestData reference so the columns can be streamed straight onto
        // the new row.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", kind.prefix, name);
        };
        row("free") << t << p << at5 << QStringList() << p + QStringLiteral("260314093005");
        row("05 taken") << t << p << at5 << QStringList{p + QStringLiteral("260314093005")}
                        << p + QStringLiteral("260314093006");
        row("09 taken") << t << p << at9 << QStringList{p + QStringLiteral("260314093009")}
                        << p + QStringLiteral("260314093010");
        row("59 taken") << t << p << at59 << QStringList{p + QStringLiteral("260314093059")}
                        << p + QStringLiteral("260314093060");
        // With 05 and 06 taken, the first free count, 07, is chosen rather than one past the
        // highest, so the taken 08 plays no part.
        row("run with a gap") << t << p << at5
                              << QStringList{p + QStringLiteral("260314093005"),
                                             p + QStringLiteral("260314093006"),
                                             p + QStringLiteral("260314093008")}
                              << p + QStringLiteral("260314093007");
        row("59 to 61 taken") << t << p << at59
                              << QStringList{p + QStringLiteral("260314093059"),
                                             p + QStringLiteral("260314093060"),
                                             p + QStringLiteral("260314093061")}
                              << p + QStringLiteral("260314093062");
    }
    // 58 to 60 are taken, so 61 is the first free count; the taken 99 further on is never reached.
    QTest::newRow("JH gap below a taken 99")
        << QStringLiteral("STOCK") << QStringLiteral("JH") << QDateTime(QDate(2026, 3, 14), QTime(9, 30, 58))
        << QStringList{QStringLiteral("JH260314093058"), QStringLiteral("JH260314093059"),
                       QStringLiteral("JH260314093060"), QStringLiteral("JH260314093099")}
        << QStringLiteral("JH260314093061");
    // These taken numbers have the same seconds but belong to 09:31 and 09:29, so the bare 093005
    // for 09:30 is still free.
    QTest::newRow("other minute does not count")
        << QStringLiteral("SALE") << QStringLiteral("XS") << at5
        << QStringList{QStringLiteral("XS260314093105"), QStringLiteral("XS260314092905")}
        << QStringLiteral("XS260314093005");
    // Only numbers with the same prefix block a count, so a CT number at the same time leaves the
    // JH number free.
    QTest::newRow("other prefix does not count")
        << QStringLiteral("STOCK") << QStringLiteral("JH") << at5
        << QStringList{QStringLiteral("CT260314093005")} << QStringLiteral("JH260314093005");
}

void TestBillNumbers::number()
{
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // Only the ID column is filled, and the taken numbers go straight into the bill table named by
    // the row, which is the table NewBillNumber is then asked to search.
    for (const QString &id : taken)
        fixture.book().exec(QStringLiteral("INSERT INTO %1(ID) VALUES(?)").arg(table), {id});
    // This overload takes the table and prefix directly; perKind covers the overloads that take a
    // kind.
    QCOMPARE(NewBillNumber(fixture.book(), table, prefix, now), expected);
}

void TestBillNumbers::sameSecondSequence_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("purchase") << QStringLiteral("STOCK") << QStringLiteral("JH");
    QTest::newRow("purchase return") << QStringLiteral("STOCKBACK") << QStringLiteral("CT");
    QTest::newRow("sale") << QStringLiteral("SALE") << QStringLiteral("XS");
    QTest::newRow("customer return") << QStringLiteral("SALEBACK") << QStringLiteral("XT");
    QTest::newRow("transfer") << QStringLiteral("SWITCHDEPOT") << QStringLiteral("TB");
}

void TestBillNumbers::sameSecondSequence()
{
    // 150 bills saved within one second: all distinct, all 14 characters up to the 100th, in order.
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 30));
    QStringList made;
    // Each number is inserted before the next one is requested, so every call sees all earlier
    // numbers and has to count one further.
    for (int i = 0; i < 150; ++i) {
        const QString id = NewBillNumber(fixture.book(), table, prefix, now);
        fixture.book().exec(QStringLiteral("INSERT INTO %1(ID) VALUES(?)").arg(table), {id});
        made << id;
    }
    QCOMPARE(made.first(), prefix + QStringLiteral("261231235930"));
    QCOMPARE(made.at(1), prefix + QStringLiteral("261231235931"));
    // Index 69 is 30 + 69 = 99 seconds. Index 70 reaches 100, which makes the number 15 characters
    // long, and the last index, 149, reaches 30 + 149 = 179.
    QCOMPARE(made.at(69), prefix + QStringLiteral("261231235999"));
    QCOMPARE(made.at(70), prefix + QStringLiteral("2612312359100"));
    QCOMPARE(made.last(), prefix + QStringLiteral("2612312359179"));
    // Building a set drops duplicates, so a size of 150 shows that no number was handed out twice.
    QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), 150);
}

void TestBillNumbers::perKind()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    // In an empty book nothing is taken, so each kind gets its prefix with the bare time
    // 260102030405: purchase JH, purchase return CT, sale XS and customer return XT, with
    // transfers numbered TB through their own function.
    QCOMPARE(NewBillNumber(fixture.book(), BillKind::Purchase, now), QStringLiteral("JH260102030405"));
    QCOMPARE(NewBillNumber(fixture.book(), BillKind::PurchaseReturn, now), QStringLiteral("CT260102030405"));
    QCOMPARE(NewBillNumber(fixture.book(), BillKind::Sale, now), QStringLiteral("XS260102030405"));
    QCOMPARE(NewBillNumber(fixture.book(), BillKind::CustomerReturn, now), QStringLiteral("XT260102030405"));
    QCOMPARE(NewTransferNumber(fixture.book(), now), QStringLiteral("TB260102030405"));
    // Without a time given, the clock's.
    const QString current = NewBillNumber(fixture.book(), BillKind::Sale);
    // Only the length and the date part are checked, because the test cannot know the clock's
    // hour, minute and second.
    QCOMPARE(current.size(), 14);
    QVERIFY(
        current.startsWith(QStringLiteral("XS") + QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
}

// Runs the slots under a console-only application object, so no GUI is needed.
QTEST_GUILESS_MAIN(TestBillNumbers)
#include "tst_bill_numbers.moc"
