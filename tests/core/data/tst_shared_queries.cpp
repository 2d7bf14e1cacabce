// Statement execution, counting, lookup, deletion and pick lists over a fresh account book.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/pick_lists.h"
#include "data/shared_queries.h"

#include <QTest>
#include <memory>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Reads the row count of DEPOT as one scalar, so a test can see how many inserts took effect
// whatever the statement under test returned.
int depotCount(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM DEPOT")).toInt();
}

} // namespace

// Each slot runs against the book built by init, and the data-driven slots repeat that for every
// data row, so a row never sees depots or tables left by an earlier row.
class TestSharedQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void execSQLQuiet_data();
    void execSQLQuiet();
    void execSQLWithMessage_data();
    void execSQLWithMessage();
    void isQueryEmpty();

    void countMatching_data();
    void countMatching();
    void countMatchingPair_data();
    void countMatchingPair();
    void idExists_data();
    void idExists();
    void countingErrorsReachTheCaller();

    void lookupColumnByID_data();
    void lookupColumnByID();
    void otherDefaultExists_data();
    void otherDefaultExists();
    void sumMatchingCounts_data();
    void sumMatchingCounts();

    void deleteByKey_data();
    void deleteByKey();
    void deleteAllRows();

    void fillDepotBox_data();
    void fillDepotBox();
    void fillEmployeeBox();
    void fillDepotList();

private:
    // Depots "主仓", "O'Brien 100%" (default), "O'Brien 100x"; their IDs in that order.
    void addStandardDepots();
    // Resolves an excluded-ID code of the data tables: "" nothing, "empty" empty text, "null" a null
    // value, "#n" the ID of depot n as an integer, "'n" the same as text.
    QVariant excludedId(const QString &code) const;

    // Replaced in init and destroyed in cleanup, so every test function and every data row starts
    // from a fresh book.
    std::unique_ptr<BookFixture> m_fx;
    // IDs from addStandardDepots in insertion order; excludedId looks them up by position, so the
    // order of the adds matters.
    QList<int> m_depots;
};

// QVERIFY2 stops the test with the fixture's own error text if the book could not be built.
// Clearing m_depots keeps positions 0 to 2 pointing at this book's depots.
void TestSharedQueries::init()
{
    m_fx = std::make_unique<BookFixture>();
    QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
    m_depots.clear();
}

void TestSharedQueries::cleanup()
{
    m_fx.reset();
}

// Only "O'Brien 100%" is default (IsDefault 1). It differs from "O'Brien 100x" only in its last
// character, so a pattern match instead of an equality test would find both rows, and the quote
// checks that values are not spliced into the SQL text.
void TestSharedQueries::addStandardDepots()
{
    m_depots << m_fx->addDepot(QStringLiteral("主仓")) << m_fx->addDepot(QStringLiteral("O'Brien 100%"), true)
             << m_fx->addDepot(QStringLiteral("O'Brien 100x"));
}

// "#1" gives m_depots.at(1), the ID of "O'Brien 100%", as an int; "'1" gives the same number as a
// QString; mid(1) drops the leading sign before the index is parsed.
QVariant TestSharedQueries::excludedId(const QString &code) const
{
    // An invalid QVariant, meaning no exclusion argument is given.
    if (code.isEmpty())
        return {};
    if (code == QLatin1String("empty"))
        return QVariant(QString());
    // A null QVariant of type int, which is distinct from the invalid QVariant that the "" code
    // returns.
    if (code == QLatin1String("null"))
        return QVariant(QMetaType::fromType<int>());
    const int id = m_depots.at(code.mid(1).toInt());
    return code.startsWith(u'#') ? QVariant(id) : QVariant(QString::number(id));
}

// depotsAfter is the DEPOT row count expected after the statement, so a false result must also
// leave the table unchanged.
void TestSharedQueries::execSQLQuiet_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("depotsAfter");

    // The placeholder binds each value, so quotes and percent signs in the values reach the table
    // unchanged.
    const QString insert = QStringLiteral("INSERT INTO DEPOT(Name) VALUES(?)");
    QTest::newRow("empty text") << QString() << QVariantList{} << false << 0;
    // The test expects a statement of only whitespace to fail, just like empty text.
    QTest::newRow("blanks only") << QStringLiteral("  \t\r\n ") << QVariantList{} << false << 0;
    QTest::newRow("statement") << insert << QVariantList{QStringLiteral("甲")} << true << 1;
    QTest::newRow("statement in blanks") << QStringLiteral("\n  ") + insert + QStringLiteral("  ")
                                         << QVariantList{QStringLiteral("甲")} << true << 1;
    QTest::newRow("quotes and percent bound")
        << insert << QVariantList{QStringLiteral("it's 50%")} << true << 1;
    QTest::newRow("syntax error") << QStringLiteral("INSERT INTO DEPOT VALUES(") << QVariantList{} << false
                                  << 0;
    QTest::newRow("missing table") << QStringLiteral("DELETE FROM NOSUCHTABLE") << QVariantList{} << false
                                   << 0;
    // One INSERT with two rows that share ID 1; the expected count of 0 means that not even the
    // first row may remain.
    QTest::newRow("duplicate key") << QStringLiteral("INSERT INTO DEPOT(ID,Name) VALUES(1,'a'),(1,'b')")
                                   << QVariantList{} << false << 0;
}

// After a successful bound insert, the value is looked up again with CountMatching. For example,
// "it's 50%" must be found verbatim, with its quote and percent sign intact.
void TestSharedQueries::execSQLQuiet()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, result);
    QFETCH(int, depotsAfter);

    QCOMPARE(ExecSQLQuiet(m_fx->book(), sql, values), result);
    QCOMPARE(depotCount(m_fx->book()), depotsAfter);
    if (result && !values.isEmpty())
        QVERIFY(CountMatching(m_fx->book(), QStringLiteral("DEPOT"), QStringLiteral("Name"), values.first()));
}

// messagePart is text the message must contain: the success text, or the name of the missing table
// or column in the error.
void TestSharedQueries::execSQLWithMessage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("success") << QStringLiteral("INSERT INTO DEPOT(Name) VALUES('甲')") << true
                             << QStringLiteral("执行成功！");
    QTest::newRow("missing table") << QStringLiteral("DELETE FROM NOSUCHTABLE") << false
                                   << QStringLiteral("NOSUCHTABLE");
    QTest::newRow("missing column") << QStringLiteral("UPDATE DEPOT SET Nonsense = 1") << false
                                    << QStringLiteral("Nonsense");
}

void TestSharedQueries::execSQLWithMessage()
{
    QFETCH(QString, sql);
    QFETCH(bool, result);
    QFETCH(QString, messagePart);

    // Seeding the message with "old" means that a successful contains check can only come from
    // text the call wrote.
    QString message = QStringLiteral("old");
    QCOMPARE(ExecSQLWithMessage(m_fx->book(), sql, {}, &message), result);
    QVERIFY2(message.contains(messagePart), qPrintable(message));
    // A failed statement must not report the success text.
    if (!result)
        QVERIFY(message != QStringLiteral("执行成功！"));
    // The message is optional.
    QCOMPARE(ExecSQLWithMessage(m_fx->book(), sql, {}, nullptr), result);
}

// The test expects true before 甲 exists, false after it is added, and true for a value that no row
// has. A missing table must raise DbError instead of counting as empty.
void TestSharedQueries::isQueryEmpty()
{
    const QString sql = QStringLiteral("SELECT * FROM DEPOT WHERE Name = ?");
    QVERIFY(IsQueryEmpty(m_fx->book(), sql, {QStringLiteral("甲")}));
    m_fx->addDepot(QStringLiteral("甲"));
    QVERIFY(!IsQueryEmpty(m_fx->book(), sql, {QStringLiteral("甲")}));
    QVERIFY(IsQueryEmpty(m_fx->book(), sql, {QStringLiteral("乙")}));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             IsQueryEmpty(m_fx->book(), QStringLiteral("SELECT * FROM NOSUCHTABLE")));
}

// excluded is an excludedId code. expected is whether any row other than the excluded one has the
// value in that column.
void TestSharedQueries::countMatching_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<bool>("expected");

    const QString name = QStringLiteral("Name");
    QTest::newRow("text match") << name << QVariant(QStringLiteral("主仓")) << "" << true;
    QTest::newRow("no match") << name << QVariant(QStringLiteral("副仓")) << "" << false;
    // "#0" is the ID of 主仓 itself, so its only match is excluded.
    QTest::newRow("only match excluded") << name << QVariant(QStringLiteral("主仓")) << "#0" << false;
    QTest::newRow("only match excluded, ID as text")
        << name << QVariant(QStringLiteral("主仓")) << "'0" << false;
    QTest::newRow("other row excluded") << name << QVariant(QStringLiteral("主仓")) << "#1" << true;
    QTest::newRow("empty text excludes nothing")
        << name << QVariant(QStringLiteral("主仓")) << "empty" << true;
    QTest::newRow("null excludes nothing") << name << QVariant(QStringLiteral("主仓")) << "null" << true;
    QTest::newRow("quotes and percent exact")
        << name << QVariant(QStringLiteral("O'Brien 100%")) << "" << true;
    // With LIKE, "O'Brien 10%" would match "O'Brien 100%" because % covers the last "0"; the test
    // expects no match.
    QTest::newRow("percent is no wildcard") << name << QVariant(QStringLiteral("O'Brien 10%")) << "" << false;
    QTest::newRow("quote prefix is no match") << name << QVariant(QStringLiteral("O'Brien")) << "" << false;
    QTest::newRow("quoted value, own row excluded")
        << name << QVariant(QStringLiteral("O'Brien 100%")) << "#1" << false;
    QTest::newRow("numeric match") << QStringLiteral("IsDefault") << QVariant(1) << "" << true;
    // Only the default depot (m_depots[1]) has IsDefault 1, so excluding it leaves no match.
    QTest::newRow("numeric match excluded") << QStringLiteral("IsDefault") << QVariant(1) << "#1" << false;
    // Depots 0 and 2 both have IsDefault 0, so excluding depot 0 still leaves depot 2.
    QTest::newRow("numeric match, other excluded")
        << QStringLiteral("IsDefault") << QVariant(0) << "#0" << true;
    QTest::newRow("numeric no match") << QStringLiteral("IsDefault") << QVariant(5) << "" << false;
}

void TestSharedQueries::countMatching()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, excluded);
    QFETCH(bool, expected);

    addStandardDepots();
    QCOMPARE(CountMatching(m_fx->book(), QStringLiteral("DEPOT"), column, value, excludedId(excluded)),
             expected);
}

// Both column conditions must hold on the same row: "O'Brien 100%" is the only row with IsDefault
// 1, and 主仓 has IsDefault 0.
void TestSharedQueries::countMatchingPair_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("isDefault");
    QTest::addColumn<bool>("expected");

    QTest::newRow("both match") << QStringLiteral("O'Brien 100%") << 1 << true;
    QTest::newRow("text matches, integer not") << QStringLiteral("O'Brien 100%") << 0 << false;
    QTest::newRow("integer matches, text not") << QStringLiteral("O'Brien 100x") << 1 << false;
    QTest::newRow("other row") << QStringLiteral("主仓") << 0 << true;
}

void TestSharedQueries::countMatchingPair()
{
    QFETCH(QString, name);
    QFETCH(int, isDefault);
    QFETCH(bool, expected);

    addStandardDepots();
    QCOMPARE(CountMatchingPair(m_fx->book(), QStringLiteral("DEPOT"), QStringLiteral("Name"), name,
                               QStringLiteral("IsDefault"), isDefault),
             expected);
}

// useStoredId picks the ID that addProduct returned instead of the id column.
void TestSharedQueries::idExists_data()
{
    QTest::addColumn<bool>("useStoredId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("expected");

    QTest::newRow("stored") << true << QString() << true;
    QTest::newRow("unknown") << false << QStringLiteral("{00000000-0000-0000-0000-000000000000}") << false;
    QTest::newRow("empty") << false << QString() << false;
    // Text that would make a spliced condition always true; the test expects it to match nothing.
    QTest::newRow("quote") << false << QStringLiteral("' OR '1'='1") << false;
}

void TestSharedQueries::idExists()
{
    QFETCH(bool, useStoredId);
    QFETCH(QString, id);
    QFETCH(bool, expected);

    const QString stored = m_fx->addProduct(QStringLiteral("商品"));
    QCOMPARE(IDExists(m_fx->book(), QStringLiteral("PRODUCT"), useStoredId ? stored : id), expected);
}

// Each counting helper must raise DbError for a table or column that does not resolve, instead of
// returning a count.
void TestSharedQueries::countingErrorsReachTheCaller()
{
    Connection &c = m_fx->book();
    const QString depot = QStringLiteral("DEPOT");
    const QString name = QStringLiteral("Name");
    QVERIFY_THROWS_EXCEPTION(DbError, CountMatching(c, QStringLiteral("NOSUCHTABLE"), name, 1));
    QVERIFY_THROWS_EXCEPTION(DbError, CountMatching(c, QStringLiteral("DEPOT; DROP TABLE DEPOT"), name, 1));
    QVERIFY_THROWS_EXCEPTION(DbError, CountMatching(c, depot, QStringLiteral("Name = Name OR 1"), 1));
    // The value is an empty QVariant; the failure comes from the column name "x y".
    QVERIFY_THROWS_EXCEPTION(DbError, CountMatchingPair(c, depot, name, {}, QStringLiteral("x y"), 0));
    QVERIFY_THROWS_EXCEPTION(DbError, IDExists(c, QStringLiteral("NOSUCHTABLE"), QStringLiteral("1")));
    // PRODUCT has no IsDefault column, so the query cannot run.
    QVERIFY_THROWS_EXCEPTION(DbError, OtherDefaultExists(c, QStringLiteral("PRODUCT"), 1)); // no IsDefault
    QVERIFY_THROWS_EXCEPTION(DbError,
                             SumMatchingCounts(c, depot, QStringLiteral("Nonsense"), {QStringLiteral("a")}));
    QVERIFY(c.tableNames().contains(depot, Qt::CaseInsensitive));
}

// An empty QString is expected whenever the lookup does not yield exactly one non-null value: a
// null cell, no row, two rows with ID 7, or any name that does not resolve. An integer cell comes
// back as text, e.g. Qty 3 gives "3".
void TestSharedQueries::lookupColumnByID_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    const QString pairs = QStringLiteral("PAIRS");
    const QString name = QStringLiteral("Name");
    QTest::newRow("one row") << pairs << name << 8 << QStringLiteral("丙");
    QTest::newRow("one row, integer column") << pairs << QStringLiteral("Qty") << 8 << QStringLiteral("3");
    QTest::newRow("one row, null value") << pairs << name << 9 << QString();
    QTest::newRow("no row") << pairs << name << 10 << QString();
    QTest::newRow("two rows") << pairs << name << 7 << QString();
    QTest::newRow("missing column") << pairs << QStringLiteral("Nonsense") << 8 << QString();
    QTest::newRow("missing table") << QStringLiteral("NOSUCHTABLE") << name << 8 << QString();
    QTest::newRow("bad column name") << pairs << QStringLiteral("Name FROM PAIRS --") << 8 << QString();
}

void TestSharedQueries::lookupColumnByID()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, id);
    QFETCH(QString, expected);

    // A table whose ID is not unique, so the two-row case can happen.
    Connection &c = m_fx->book();
    // PAIRS is created on every data row. This works only because each row gets a fresh book in
    // which the table does not yet exist.
    c.exec(QStringLiteral("CREATE TABLE PAIRS(ID INTEGER, Name TEXT, Qty INTEGER)"));
    c.exec(QStringLiteral("INSERT INTO PAIRS VALUES(7,'甲',1),(7,'乙',2),(8,'丙',3),(9,NULL,4)"));
    QCOMPARE(LookupColumnByID(c, table, column, id), expected);
}

// The rows use positions in the two depots added by otherDefaultExists, not IDs.
void TestSharedQueries::otherDefaultExists_data()
{
    QTest::addColumn<int>("defaultRow"); // -1: no depot is default
    QTest::addColumn<int>("askedRow");   // -1: an ID of no row
    QTest::addColumn<bool>("expected");

    QTest::newRow("the default row itself") << 0 << 0 << false;
    QTest::newRow("another row") << 0 << 1 << true;
    QTest::newRow("a new row") << 0 << -1 << true;
    QTest::newRow("no default at all") << -1 << 1 << false;
}

void TestSharedQueries::otherDefaultExists()
{
    QFETCH(int, defaultRow);
    QFETCH(int, askedRow);
    QFETCH(bool, expected);

    const QList<int> ids{m_fx->addDepot(QStringLiteral("甲"), defaultRow == 0),
                         m_fx->addDepot(QStringLiteral("乙"), defaultRow == 1)};
    // askedRow -1 passes 0, which no depot here has as its ID, so it stands for a row that is not
    // yet stored.
    QCOMPARE(OtherDefaultExists(m_fx->book(), QStringLiteral("DEPOT"), askedRow < 0 ? 0 : ids.at(askedRow)),
             expected);
}

// Counts are added per listed value, so duplicates count again. For example, {"乙","乙"} gives 2 + 2
// = 4.
void TestSharedQueries::sumMatchingCounts_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("expected");

    QTest::newRow("empty list") << QStringList{} << 0;
    QTest::newRow("one value") << QStringList{QStringLiteral("甲")} << 1;
    QTest::newRow("a name on two rows") << QStringList{QStringLiteral("乙")} << 2;
    QTest::newRow("sum over values") << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << 3;
    QTest::newRow("a value listed twice counts twice")
        << QStringList{QStringLiteral("乙"), QStringLiteral("乙")} << 4;
    QTest::newRow("absent values add nothing")
        << QStringList{QStringLiteral("丙"), QStringLiteral("甲")} << 1;
    // "a'b%" matches only its own row (1). "a'b" matches nothing, although both "a'b%" and "a'bc"
    // start with it, so the sum is 1.
    QTest::newRow("quotes and percent exact")
        << QStringList{QStringLiteral("a'b%"), QStringLiteral("a'b")} << 1;
}

void TestSharedQueries::sumMatchingCounts()
{
    QFETCH(QStringList, values);
    QFETCH(int, expected);

    // 甲 is stored once and 乙 twice, which gives the counts used by the data rows.
    for (const char *name : {"甲", "乙", "乙", "a'b%", "a'bc"})
        m_fx->addDepot(QString::fromUtf8(name));
    QCOMPARE(SumMatchingCounts(m_fx->book(), QStringLiteral("DEPOT"), QStringLiteral("Name"), values),
             expected);
}

// remaining lists the depot names in the name order that FillDepotList returns. all holds the
// three standard depots in that order.
void TestSharedQueries::deleteByKey_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("remaining");

    const QString depot = QStringLiteral("DEPOT");
    const QString name = QStringLiteral("Name");
    const QStringList all{QStringLiteral("O'Brien 100%"), QStringLiteral("O'Brien 100x"),
                          QStringLiteral("主仓")};
    QTest::newRow("by text") << depot << name << QVariant(QStringLiteral("主仓")) << true
                             << QStringList{all.at(0), all.at(1)};
    QTest::newRow("quotes and percent exact") << depot << name << QVariant(QStringLiteral("O'Brien 100%"))
                                              << true << QStringList{all.at(1), all.at(2)};
    // IsDefault 0 removes 主仓 and "O'Brien 100x", leaving only the default depot.
    QTest::newRow("by number") << depot << QStringLiteral("IsDefault") << QVariant(0) << true
                               << QStringList{all.at(0)};
    // "%" matches no name, because no wildcard is applied. A true result here means that the
    // statement ran, not that any row was deleted.
    QTest::newRow("nothing matches") << depot << name << QVariant(QStringLiteral("%")) << true << all;
    QTest::newRow("missing column") << depot << QStringLiteral("Nonsense") << QVariant(1) << false << all;
    QTest::newRow("missing table") << QStringLiteral("NOSUCHTABLE") << name << QVariant(1) << false << all;
    // A bad name gives false and removes nothing; DeleteAllRows raises DbError in the same case.
    QTest::newRow("bad name") << QStringLiteral("DEPOT WHERE 1=1 --") << name << QVariant(1) << false << all;
}

void TestSharedQueries::deleteByKey()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, result);
    QFETCH(QStringList, remaining);

    addStandardDepots();
    QCOMPARE(DeleteByKey(m_fx->book(), table, column, value), result);
    QStringList names;
    // Reads the surviving names through FillDepotList, so this test also depends on its ordering.
    for (const PickItem &item : FillDepotList(m_fx->book()))
        names << item.text;
    QCOMPARE(names, remaining);
}

// Only the named table is emptied: the one employee survives both the delete and the two failing
// calls, including a name that tries to end the statement early.
void TestSharedQueries::deleteAllRows()
{
    addStandardDepots();
    m_fx->addEmployee(QStringLiteral("张三"));
    DeleteAllRows(m_fx->book(), QStringLiteral("DEPOT"));
    QCOMPARE(depotCount(m_fx->book()), 0);
    QCOMPARE(m_fx->book().scalar(QStringLiteral("SELECT count(*) FROM EMPLOYEE")).toInt(), 1);

    QVERIFY_THROWS_EXCEPTION(DbError, DeleteAllRows(m_fx->book(), QStringLiteral("NOSUCHTABLE")));
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteAllRows(m_fx->book(), QStringLiteral("EMPLOYEE; --")));
    QCOMPARE(m_fx->book().scalar(QStringLiteral("SELECT count(*) FROM EMPLOYEE")).toInt(), 1);
}

void TestSharedQueries::fillDepotBox_data()
{
    // Depots are added in the order given, as "name" or "name*" for a default one.
    QTest::addColumn<QStringList>("depots");
    // withAll asks for the all entry at the head of the list. defaultIndex is the expected index
    // of the default depot among the depot rows only.
    QTest::addColumn<bool>("withAll");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("defaultIndex");

    const QString all = QStringLiteral("全部仓库");
    // With no depot, and so no default, the index is still 0.
    QTest::newRow("no depots") << QStringList{} << false << QStringList{} << 0;
    QTest::newRow("no depots, with all entry") << QStringList{} << true << QStringList{all} << 0;
    QTest::newRow("sorted by name, none default")
        << QStringList{"C", "A", "B"} << false << QStringList{"A", "B", "C"} << 0;
    QTest::newRow("second depot default")
        << QStringList{"C", "B*", "A"} << false << QStringList{"A", "B", "C"} << 1;
    // The index counts depot rows only, although with the all entry that depot is the third item.
    QTest::newRow("second depot default, with all entry")
        << QStringList{"C", "B*", "A"} << true << QStringList{all, "A", "B", "C"} << 1;
    // A and C are both default. Sorted as A, B, C, the expected index is 2, so the last default
    // row in name order is chosen.
    QTest::newRow("last of several defaults wins")
        << QStringList{"A*", "C*", "B"} << false << QStringList{"A", "B", "C"} << 2;
    // A is the default depot and is expected at 0, although with the all entry it is the list's
    // second item.
    QTest::newRow("first depot default, with all entry")
        << QStringList{"B", "A*"} << true << QStringList{all, "A", "B"} << 0;
}

void TestSharedQueries::fillDepotBox()
{
    QFETCH(QStringList, depots);
    QFETCH(bool, withAll);
    QFETCH(QStringList, texts);
    QFETCH(int, defaultIndex);

    // Maps each expected text to its ID; the all entry is expected to carry ID 0. Any text not in
    // the map gives -1, which fails the comparison.
    QHash<QString, int> ids;
    ids.insert(QStringLiteral("全部仓库"), 0);
    // name is taken by value, so removing the '*' marker changes only the copy before it is stored
    // and used as a key.
    for (QString name : depots) {
        const bool isDefault = name.endsWith(u'*');
        name.remove(u'*');
        ids.insert(name, m_fx->addDepot(name, isDefault));
    }
    // A default employee must not appear in the box or change the depot default.
    m_fx->addEmployee(QStringLiteral("不是仓库"), true);

    const PickList list = FillDepotBox(m_fx->book(), withAll);
    QStringList shown;
    for (const PickItem &item : list.items) {
        shown << item.text;
        QCOMPARE(item.id, ids.value(item.text, -1));
    }
    QCOMPARE(shown, texts);
    QCOMPARE(list.defaultIndex, defaultIndex);
}

// The employees come back sorted by name (Li, Wang, Zhang), and the default depot "AAA" is neither
// listed nor counted.
void TestSharedQueries::fillEmployeeBox()
{
    const int zhang = m_fx->addEmployee(QStringLiteral("Zhang"));
    const int li = m_fx->addEmployee(QStringLiteral("Li"), true);
    const int wang = m_fx->addEmployee(QStringLiteral("Wang"));
    m_fx->addDepot(QStringLiteral("AAA"), true);

    const PickList list = FillEmployeeBox(m_fx->book());
    QCOMPARE(list.items.size(), 3);
    QCOMPARE(list.items.at(0).text, QStringLiteral("Li"));
    QCOMPARE(list.items.at(0).id, li);
    QCOMPARE(list.items.at(1).id, wang);
    QCOMPARE(list.items.at(2).id, zhang);
    QCOMPARE(list.defaultIndex, 0);

    // The CASE sets IsDefault to 1 for Zhang and to 0 for every other employee, so Zhang becomes
    // the only default, and at position 2 in name order.
    m_fx->book().exec(QStringLiteral("UPDATE EMPLOYEE SET IsDefault = CASE WHEN ID = ? THEN 1 ELSE 0 END"),
                      {zhang});
    QCOMPARE(FillEmployeeBox(m_fx->book()).defaultIndex, 2);
}

// A fresh book gives an empty list. Depots come back sorted by name whatever their insertion order
// or default flag, each with its own ID.
void TestSharedQueries::fillDepotList()
{
    QVERIFY(FillDepotList(m_fx->book()).isEmpty());
    const int b = m_fx->addDepot(QStringLiteral("B"));
    const int a = m_fx->addDepot(QStringLiteral("A"), true);
    const QList<PickItem> items = FillDepotList(m_fx->book());
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).text, QStringLiteral("A"));
    QCOMPARE(items.at(0).id, a);
    QCOMPARE(items.at(1).text, QStringLiteral("B"));
    QCOMPARE(items.at(1).id, b);
}

// Runs the tests without a GUI application. The moc include is required because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSharedQueries)
#include "tst_shared_queries.moc"
