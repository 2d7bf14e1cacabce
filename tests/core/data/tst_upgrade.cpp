// Reading the schema version and bringing older account books to the current schema. The older books
// are made here from a fresh one: the audit columns and VIEWCFG.IsHide taken away, quantity columns
// declared INTEGER NOT NULL as the old template had them, the version table changed or removed.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/schema.h"
#include "data/scratch_tables.h"
#include "data/table_rebuild.h"
#include "data/transaction.h"
#include "data/upgrade.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// A table and column pair as Latin-1 names, used for the quantity columns.
struct TableColumn
{
    const char *table;
    const char *column;
};

// The columns older templates lacked, with the column type each gets.
struct AddedColumn
{
    const char *table;
    const char *column;
    const char *declared;
};
// Used three ways. dropAddedColumns removes these columns to make an older book, the upgrade tests
// expect each back with its declared type, and existingColumnIsNotAddedAgain expects each present.
const AddedColumn addedColumns[] = {
    {"STOCK", "CheckOperator", "VARCHAR(80)"},
    {"STOCKBACK", "CheckOperator", "VARCHAR(80)"},
    {"SALE", "CheckOperator", "VARCHAR(80)"},
    {"SALEBACK", "CheckOperator", "VARCHAR(80)"},
    {"STOCK", "CheckDate", "TEXT"},
    {"STOCKBACK", "CheckDate", "TEXT"},
    {"SALE", "CheckDate", "TEXT"},
    {"SALEBACK", "CheckDate", "TEXT"},
    {"VIEWCFG", "IsHide", "INTEGER"},
};

// Quantity columns that older templates declared as whole numbers that must be given.
const TableColumn quantityColumns[] = {
    {"SWITCHPROD", "Amount"},      {"STOCKPRODBACK", "Amount"}, {"STOCKPROD", "Amount"},
    {"SALEPRODBACK", "Amount"},    {"SALEPROD", "Amount"},      {"PRODVIEW", "Amount"},
    {"PRODUCT", "MinAmount"},      {"PRODTEMP", "Amount"},      {"DEPOTPROD", "Amount"},
    {"DEPOTCHECK", "CheckAmount"},
};

// The table and column names above are plain ASCII, so Latin-1 conversion is enough.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Null is written as <null>, so a null cell and an empty text cell compare as different.
QString cell(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// Every row of a select, its cells joined by "|".
QStringList rowsOf(Connection &c, const QString &sql, const QVariantList &values = {})
{
    QStringList rows;
    QSqlQuery q = c.exec(sql, values);
    while (q.next()) {
        QStringList cells;
        // The cell count comes from the record, so rowsOf works for any select.
        for (int i = 0; i < q.record().count(); ++i)
            cells << cell(q.value(i));
        rows << cells.join(u'|');
    }
    return rows;
}

// The whole of sqlite_master in a fixed order: any table, index, view or trigger whose SQL
// changed, appeared or went away makes the list differ.
QStringList schemaOf(Connection &c)
{
    return rowsOf(c,
                  QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
}

// Limited to one table and the indexes and triggers whose tbl_name is that table.
QStringList schemaOfTable(Connection &c, const QString &table)
{
    return rowsOf(
        c, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? ORDER BY type, name"),
        {table});
}

// sql IS NOT NULL leaves out the automatic indexes SQLite makes for UNIQUE and PRIMARY KEY, which
// have no SQL, so only explicitly created indexes are compared.
QStringList indexesOf(Connection &c, const QString &table)
{
    return rowsOf(c,
                  QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL ORDER BY name"),
                  {table});
}

struct ColumnDef
{
    QString type;
    bool notNull = false;
    QString defaultValue;
};

std::optional<ColumnDef> columnDef(Connection &c, const QString &table, const QString &column)
{
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT type, \"notnull\", dflt_value FROM pragma_table_info(?) WHERE name = ?"),
        {table, column});
    if (!q.next())
        return std::nullopt;
    return ColumnDef{q.value(0).toString(), q.value(1).toInt() != 0, cell(q.value(2))};
}

// Every row is returned, so a table holding several versions shows them all, and an upgrade that
// leaves exactly one row can be checked.
QStringList versionRows(Connection &book)
{
    return rowsOf(book, QStringLiteral("SELECT VerNumber FROM DBVER"));
}

void runAll(Connection &c, const QStringList &statements)
{
    for (const QString &sql : statements)
        c.exec(sql);
}

// Takes away the columns that older templates lacked, except those listed in `keep` ("TABLE.Column").
void dropAddedColumns(Connection &book, const QStringList &keep = {})
{
    for (const AddedColumn &a : addedColumns) {
        if (!keep.contains(text(a.table) + u'.' + text(a.column)))
            book.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(text(a.table), text(a.column)));
    }
}

// Declares a quantity column as the old template did (`INTEGER NOT NULL`, `extra` appended), keeping the
// table's indexes. The table must still be empty.
void tightenQuantity(Connection &book, const QString &table, const QString &column, const QString &extra = {})
{
    // The table's current CREATE TABLE text, which the template is expected to declare with the
    // column as REAL.
    const QString sql =
        book.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                    {table})
            .toString();
    QString old = sql;
    // Word boundaries on both sides make "Amount" match "Amount REAL" but not "MinAmount REAL",
    // since there is no boundary between n and A. With extra " CHECK (Amount > 0)", the column
    // becomes "Amount INTEGER NOT NULL CHECK (Amount > 0)".
    old.replace(QRegularExpression(QStringLiteral("\\b%1\\s+REAL\\b").arg(column)),
                column + QStringLiteral(" INTEGER NOT NULL") + extra);
    // Unchanged text means the pattern matched nothing, so this throws instead of going on to
    // rebuild the same table.
    if (old == sql)
        throw std::runtime_error("quantity column not found");
    // The index SQL is read before the drop, because DROP TABLE takes the table's indexes with it.
    const QStringList indexes =
        rowsOf(book,
               QStringLiteral(
                   "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
               {table});
    // Dropping and re-creating in one transaction means a failure leaves the old table in place.
    // Any rows would be lost all the same, hence the empty-table rule.
    Transaction t(book);
    book.exec(QStringLiteral("DROP TABLE ") + table);
    book.exec(old);
    runAll(book, indexes);
    t.commit();
}

void makeOldBook(Connection &book)
{
    dropAddedColumns(book);
    for (const TableColumn &q : quantityColumns)
        tightenQuantity(book, text(q.table), text(q.column));
}

// A VIEWCFG row for the made-up grid TESTGRID, with DisplayFormat and ValueType both set to
// format, so a test can see whether the upgrade changed both. It returns the new row's ID.
int addGridRow(Connection &book, const QString &field, int format)
{
    return book
        .insertReturningKey(
            QStringLiteral("INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayFormat, ValueType) VALUES "
                           "(?, ?, ?, ?)"),
            {QStringLiteral("TESTGRID"), field, format, format})
        .toInt();
}

} // namespace

// Each run starts from a fresh fixture made in init() and dropped in cleanup().
class TstUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionNumber_data();
    void versionNumber();

    void readVersion_data();
    void readVersion();
    void readVersionCreatesMissingVersionTable();
    void readVersionCreatesSysConfig_data();
    void readVersionCreatesSysConfig();
    void readVersionKeepsExistingSysConfig();
    void readVersionErrorsThrow_data();
    void readVersionErrorsThrow();

    void currentBookIsLeftAlone_data();
    void currentBookIsLeftAlone();
    void operatorsWithoutGradeBecomeAdministrators_data();
    void operatorsWithoutGradeBecomeAdministrators();
    void oldBookIsBroughtCurrent_data();
    void oldBookIsBroughtCurrent();
    void addedColumnHoldsItsValues_data();
    void addedColumnHoldsItsValues();
    void existingColumnIsNotAddedAgain();
    void relaxedQuantityKeepsRowsAndKeys_data();
    void relaxedQuantityKeepsRowsAndKeys();
    void depotStockStaysUniquePerVariant();
    void failedRelaxLeavesTableAndUpgradeGoesOn();
    void missingQuantityTableIsSkipped();
    void missingHeaderTableStopsUpgradeUnchanged();
    void quantityGridColumnsShowAsNumbers_data();
    void quantityGridColumnsShowAsNumbers();
    void secondUpgradeChangesNothing_data();
    void secondUpgradeChangesNothing();

    void addColumnIfMissing_data();
    void addColumnIfMissing();
    void addColumnToMissingTableThrows();
    void alterColumn_data();
    void alterColumn();
    void alterColumnKeepsEverythingElse();

    void rewriteColumnDefinition_data();
    void rewriteColumnDefinition();

private:
    // A fresh copy of the template per test function.
    std::unique_ptr<BookFixture> m_fixture;
    // The account book, the connection that ReadDbVersion and UpgradeBook check and change.
    Connection &book() { return m_fixture->book(); }
    // The second connection ReadDbVersion is given, the one that holds SysConfig in these tests.
    Connection &login() { return m_fixture->login(); }
};

// QTest calls init() before every run of a test function, each data row included, so every row
// starts from an unchanged template.
void TstUpgrade::init()
{
    m_fixture = std::make_unique<BookFixture>();
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->error()));
    // A book is upgraded as it is opened, before the login gives the connection its scratch tables.
    CloseScratchTables(m_fixture->book());
}

void TstUpgrade::cleanup()
{
    // Releasing the fixture here closes its connections before the next init() builds a new one.
    m_fixture.reset();
}

// Only a plain decimal number with a point, blanks around it allowed, is read. Empty text, a
// comma, trailing text, a second point, a word and "inf" all give 0, below any real version.
void TstUpgrade::versionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("current") << QStringLiteral("1.6") << 1.6;
    QTest::newRow("trailing zero") << QStringLiteral("1.60") << 1.6;
    QTest::newRow("blanks around") << QStringLiteral(" 1.6 ") << 1.6;
    QTest::newRow("older") << QStringLiteral("1.5") << 1.5;
    QTest::newRow("whole") << QStringLiteral("2") << 2.0;
    QTest::newRow("zero") << QStringLiteral("0") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("decimal comma") << QStringLiteral("1,6") << 0.0;
    QTest::newRow("trailing text") << QStringLiteral("1.6a") << 0.0;
    QTest::newRow("two points") << QStringLiteral("1.6.1") << 0.0;
    QTest::newRow("word") << QStringLiteral("abc") << 0.0;
    QTest::newRow("infinite") << QStringLiteral("inf") << 0.0;
}

void TstUpgrade::versionNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(VersionNumber(text), number);
}

// The version comes back as the text stored in DBVER. An empty or missing table gives "0", and a
// table created in lower case is still found.
void TstUpgrade::readVersion_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("version");

    QTest::newRow("current template") << QStringList() << QStringLiteral("1.6");
    QTest::newRow("older version") << QStringList{QStringLiteral("DELETE FROM DBVER"),
                                                  QStringLiteral("INSERT INTO DBVER VALUES ('1.2')")}
                                   << QStringLiteral("1.2");
    QTest::newRow("empty table") << QStringList{QStringLiteral("DELETE FROM DBVER")} << QStringLiteral("0");
    QTest::newRow("no table") << QStringList{QStringLiteral("DROP TABLE DBVER")} << QStringLiteral("0");
    QTest::newRow("table in lower case")
        << QStringList{QStringLiteral("DROP TABLE DBVER"),
                       QStringLiteral("CREATE TABLE dbver (VerNumber VARCHAR(20) NOT NULL PRIMARY KEY)"),
                       QStringLiteral("INSERT INTO dbver VALUES ('1.5')")}
        << QStringLiteral("1.5");
}

void TstUpgrade::readVersion()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, version);

    runAll(book(), setup);
    QCOMPARE(ReadDbVersion(book(), login()), version);
    // Whatever the setup, a DBVER table exists after reading.
    QVERIFY(book().tableNames().contains(QStringLiteral("DBVER"), Qt::CaseInsensitive));
}

void TstUpgrade::readVersionCreatesMissingVersionTable()
{
    book().exec(QStringLiteral("DROP TABLE DBVER"));

    QCOMPARE(ReadDbVersion(book(), login()), QStringLiteral("0"));
    QCOMPARE(book().columnNames(QStringLiteral("DBVER")), QStringList{QStringLiteral("VerNumber")});
    QVERIFY(columnDef(book(), QStringLiteral("DBVER"), QStringLiteral("VerNumber"))->notNull);

    // A start-up that ends before the upgrade must not leave the book marked current.
    QVERIFY(VersionNumber(ReadDbVersion(book(), login())) < 1.6);

    // Upgrading from "0" leaves exactly one version row, 1.6, so reading again gives the current
    // version.
    UpgradeBook(book(), QStringLiteral("0"));
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
    QCOMPARE(ReadDbVersion(book(), login()), QStringLiteral("1.6"));
}

// SysConfig is rebuilt on the login connection whatever the book's version, including a book with
// no version table.
void TstUpgrade::readVersionCreatesSysConfig_data()
{
    QTest::addColumn<QStringList>("setup");

    QTest::newRow("current book") << QStringList();
    QTest::newRow("older book") << QStringList{QStringLiteral("UPDATE DBVER SET VerNumber = '1.2'")};
    QTest::newRow("book without version") << QStringList{QStringLiteral("DROP TABLE DBVER")};
}

void TstUpgrade::readVersionCreatesSysConfig()
{
    QFETCH(QStringList, setup);

    runAll(book(), setup);
    login().exec(QStringLiteral("DROP TABLE SysConfig"));

    ReadDbVersion(book(), login());

    QCOMPARE(login().columnNames(QStringLiteral("SysConfig")),
             (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Content"),
                          QStringLiteral("Remark")}));
    QCOMPARE(columnDef(login(), QStringLiteral("SysConfig"), QStringLiteral("Name"))->type,
             QStringLiteral("VARCHAR(200)"));
    const QString insert = QStringLiteral("INSERT INTO SysConfig (Name, Content) VALUES (?, ?)");
    QCOMPARE(login().insertReturningKey(insert, {QStringLiteral("HNum"), QStringLiteral("2")}).toInt(), 1);
    // Emptying the table shows how IDs are numbered: a plain rowid table would hand out 1 again.
    login().exec(QStringLiteral("DELETE FROM SysConfig"));
    // A numbering that never hands out a deleted row's ID again.
    QCOMPARE(login().insertReturningKey(insert, {QStringLiteral("PNum"), QStringLiteral("2")}).toInt(), 2);
}

// An existing SysConfig keeps its schema and its rows when the version is read.
void TstUpgrade::readVersionKeepsExistingSysConfig()
{
    login().exec(QStringLiteral("INSERT INTO SysConfig (Name, Content) VALUES ('HNum', '3')"));
    const QStringList before = schemaOf(login());

    ReadDbVersion(book(), login());

    QCOMPARE(schemaOf(login()), before);
    QCOMPARE(rowsOf(login(), QStringLiteral("SELECT Name, Content FROM SysConfig")),
             QStringList{QStringLiteral("HNum|3")});
}

// Two failures must throw DbError instead of giving a version: a DBVER table without a VerNumber
// column, and a login connection that is closed.
void TstUpgrade::readVersionErrorsThrow_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<bool>("closeLogin");

    QTest::newRow("version table without VerNumber")
        << QStringList{QStringLiteral("DROP TABLE DBVER"), QStringLiteral("CREATE TABLE DBVER (Other TEXT)")}
        << false;
    QTest::newRow("login database closed") << QStringList() << true;
}

void TstUpgrade::readVersionErrorsThrow()
{
    QFETCH(QStringList, setup);
    QFETCH(bool, closeLogin);

    runAll(book(), setup);
    if (closeLogin)
        login().close();
    QVERIFY_THROWS_EXCEPTION(DbError, ReadDbVersion(book(), login()));
}

// "1.60" and "10" count as current, so versions are compared as numbers, not as text.
void TstUpgrade::currentBookIsLeftAlone_data()
{
    QTest::addColumn<QString>("version");

    QTest::newRow("1.6") << QStringLiteral("1.6");
    QTest::newRow("1.60") << QStringLiteral("1.60");
    QTest::newRow("newer") << QStringLiteral("2.0");
    QTest::newRow("much newer") << QStringLiteral("10");
}

void TstUpgrade::currentBookIsLeftAlone()
{
    QFETCH(QString, version);

    // Even a book that looks old is left alone when its version says it is current.
    dropAddedColumns(book());
    tightenQuantity(book(), QStringLiteral("STOCKPROD"), QStringLiteral("Amount"));
    // A grid row for Amount with format 0, which an upgrade would set to 4, so a changed grid
    // would show the upgrade had run.
    addGridRow(book(), QStringLiteral("Amount"), 0);
    book().exec(QStringLiteral("UPDATE DBVER SET VerNumber = ?"), {version});
    const QStringList schema = schemaOf(book());
    const QStringList grid = rowsOf(book(), QStringLiteral("SELECT * FROM VIEWCFG ORDER BY ID"));

    UpgradeBook(book(), version);

    QCOMPARE(schemaOf(book()), schema);
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT * FROM VIEWCFG ORDER BY ID")), grid);
    QCOMPARE(versionRows(book()), QStringList{version});
}

// The grade fix is expected for both a current and an old version, so it does not depend on the
// version check.
void TstUpgrade::operatorsWithoutGradeBecomeAdministrators_data()
{
    QTest::addColumn<QString>("version");

    QTest::newRow("current book") << QString::fromLatin1(CurrentDbVersion);
    QTest::newRow("old book") << QStringLiteral("1.2");
}

void TstUpgrade::operatorsWithoutGradeBecomeAdministrators()
{
    QFETCH(QString, version);

    // Rows as earlier builds wrote them: only a name and a password; beside them an operator with a grade
    // of its own and a caption, which stay as they are.
    book().exec(
        QStringLiteral("INSERT INTO SYSUSER (Name, Pword, Grade, GradeName, IsHide, RememberPassword, "
                       "Freq) VALUES ('老板', '', NULL, NULL, NULL, NULL, NULL)"));
    book().exec(
        QStringLiteral("INSERT INTO SYSUSER (Name, Pword, Grade, GradeName, IsHide, RememberPassword, "
                       "Freq) VALUES ('店员', '', 2, '操作员', 1, 1, 7)"));
    book().exec(QStringLiteral("UPDATE DBVER SET VerNumber = ?"), {version});

    UpgradeBook(book(), version);

    // The row without a grade gets grade 0, the administrator caption and zeros for the three
    // flags. The row that had its own values keeps them all.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT Name, Grade, GradeName, IsHide, RememberPassword, Freq "
                                           "FROM SYSUSER WHERE Name IN ('老板', '店员') ORDER BY ID")),
             QStringList({QStringLiteral("老板|0|管理员|0|0|0"), QStringLiteral("店员|2|操作员|1|1|7")}));
}

// Four ways a book reads as older than current, the last with several rows of mixed versions.
void TstUpgrade::oldBookIsBroughtCurrent_data()
{
    QTest::addColumn<QStringList>("versionSetup");

    QTest::newRow("no version table") << QStringList{QStringLiteral("DROP TABLE DBVER")};
    QTest::newRow("empty version table") << QStringList{QStringLiteral("DELETE FROM DBVER")};
    QTest::newRow("version 1.2") << QStringList{QStringLiteral("UPDATE DBVER SET VerNumber = '1.2'")};
    QTest::newRow("several version rows") << QStringList{
        QStringLiteral("DELETE FROM DBVER"), QStringLiteral("INSERT INTO DBVER VALUES ('1.2')"),
        QStringLiteral("INSERT INTO DBVER VALUES ('1.5')"), QStringLiteral("INSERT INTO DBVER VALUES ('0')")};
}

void TstUpgrade::oldBookIsBroughtCurrent()
{
    QFETCH(QStringList, versionSetup);

    makeOldBook(book());
    runAll(book(), versionSetup);
    const int amountRow = addGridRow(book(), QStringLiteral("Amount"), 0);

    // Every case reads below 1.6 before the upgrade, the several-row case included.
    const QString version = ReadDbVersion(book(), login());
    QVERIFY(VersionNumber(version) < 1.6);
    UpgradeBook(book(), version);

    for (const AddedColumn &a : addedColumns) {
        const auto def = columnDef(book(), text(a.table), text(a.column));
        QVERIFY2(def, a.column);
        QCOMPARE(def->type, text(a.declared));
    }
    for (const TableColumn &q : quantityColumns) {
        const auto def = columnDef(book(), text(q.table), text(q.column));
        QVERIFY2(def, q.table);
        QCOMPARE(def->type, QStringLiteral("REAL"));
        QVERIFY2(!def->notNull, q.table);
    }
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
    // The Amount grid row added with format 0 now shows as 4 in both DisplayFormat and ValueType.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT DisplayFormat, ValueType FROM VIEWCFG WHERE ID = ?"),
                    {amountRow}),
             QStringList{QStringLiteral("4|4")});
    QCOMPARE(ReadDbVersion(book(), login()), QStringLiteral("1.6"));
}

// Each audit column added to existing header rows is null there and then takes a full value. The
// auditor text is 3 + 77 = 80 characters, the VARCHAR(80) size.
void TstUpgrade::addedColumnHoldsItsValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("existingValue");
    QTest::addColumn<QVariant>("newValue");

    const QVariant auditor(QStringLiteral("审核员") + QString(77, u'x'));
    const QVariant auditTime(QStringLiteral("2026-03-01 14:05:09"));
    for (const char *t : {"STOCK", "STOCKBACK", "SALE", "SALEBACK"}) {
        QTest::addRow("%s.CheckOperator", t)
            << text(t) << QStringLiteral("CheckOperator") << QStringLiteral("<null>") << auditor;
        QTest::addRow("%s.CheckDate", t)
            << text(t) << QStringLiteral("CheckDate") << QStringLiteral("<null>") << auditTime;
    }
    // A flag added to rows already there reads as cleared, as a yes/no column never holds null.
    QTest::newRow("VIEWCFG.IsHide") << QStringLiteral("VIEWCFG") << QStringLiteral("IsHide")
                                    << QStringLiteral("0") << QVariant(1);
}

void TstUpgrade::addedColumnHoldsItsValues()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, existingValue);
    QFETCH(QVariant, newValue);

    dropAddedColumns(book());
    // One row per table. Header tables take a text ID such as JH1, and VIEWCFG takes a
    // whole-number ID.
    book().exec(QStringLiteral("DELETE FROM ") + table);
    book().exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(table),
                {table == u"VIEWCFG" ? QVariant(1) : "JH1"});

    // The version text is passed in directly. "1.5" is below current, so every step runs without
    // ReadDbVersion.
    UpgradeBook(book(), QStringLiteral("1.5"));

    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    QCOMPARE(rowsOf(book(), select), QStringList{existingValue});
    book().exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {newValue});
    QCOMPARE(rowsOf(book(), select), QStringList{newValue.toString()});
}

void TstUpgrade::existingColumnIsNotAddedAgain()
{
    // Only STOCK.CheckOperator is kept, so that column alone exists and holds a value before the
    // upgrade.
    dropAddedColumns(book(), {QStringLiteral("STOCK.CheckOperator")});
    book().exec(QStringLiteral("INSERT INTO STOCK (ID, CheckOperator) VALUES ('JH1', '张三')"));
    const QStringList stock = schemaOfTable(book(), QStringLiteral("STOCK"));

    // Returns false for a column already there, even with the type in lower case, and the table
    // stays as it was.
    QVERIFY(!AddColumnIfMissing(book(), QStringLiteral("STOCK"), QStringLiteral("CheckOperator"),
                                QStringLiteral("varchar(80)"), false, 0));
    QCOMPARE(schemaOfTable(book(), QStringLiteral("STOCK")), stock);

    UpgradeBook(book(), QStringLiteral("1.5"));

    // The upgrade adds the other columns but not a second CheckOperator, and the existing value
    // stays.
    QCOMPARE(book().columnNames(QStringLiteral("STOCK")).count(QStringLiteral("CheckOperator")), 1);
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT CheckOperator FROM STOCK")),
             QStringList{QStringLiteral("张三")});
    for (const AddedColumn &a : addedColumns)
        QVERIFY2(book().columnNames(text(a.table)).contains(text(a.column)), a.column);
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
}

void TstUpgrade::relaxedQuantityKeepsRowsAndKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("marker"); // a text column that tells the rows apart
    QTest::addColumn<bool>("autoIncrement");

    for (const TableColumn &q : quantityColumns) {
        // PRODUCT is told apart by its ID and has no AUTOINCREMENT. Every other table is told
        // apart by NewProductID and numbers its rows.
        const bool product = text(q.table) == u"PRODUCT";
        QTest::newRow(q.table) << text(q.table) << text(q.column)
                               << (product ? QStringLiteral("ID") : QStringLiteral("NewProductID"))
                               << !product;
    }
}

void TstUpgrade::relaxedQuantityKeepsRowsAndKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, marker);
    QFETCH(bool, autoIncrement);

    tightenQuantity(book(), table, column);
    QVERIFY(columnDef(book(), table, column)->notNull);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, marker, column);
    for (int i = 1; i <= 3; ++i)
        book().exec(insert, {QStringLiteral("row%1").arg(i), i * 10});
    // A null quantity is refused, showing the old NOT NULL is in force before the upgrade.
    QVERIFY_THROWS_EXCEPTION(DbError, book().exec(insert, {QStringLiteral("null"), QVariant()}));
    // The last row goes, so only the numbering remembers its key.
    book().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'row3'").arg(table, marker));
    const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, marker);
    const QStringList rows = rowsOf(book(), all);
    const QStringList indexes = indexesOf(book(), table);
    // Every table but PRODUCT has at least one explicit index, so keeping indexes through the
    // rebuild is really tested.
    QVERIFY(!indexes.isEmpty() || table == u"PRODUCT");

    UpgradeBook(book(), QStringLiteral("1.5"));

    const auto def = columnDef(book(), table, column);
    QCOMPARE(def->type, QStringLiteral("REAL"));
    QVERIFY(!def->notNull);
    QCOMPARE(rowsOf(book(), all), rows);
    QCOMPARE(indexesOf(book(), table), indexes);

    // After the upgrade a fraction and a null are both accepted in the quantity column.
    book().exec(insert, {QStringLiteral("row4"), 2.5});
    book().exec(insert, {QStringLiteral("row5"), QVariant()});
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN ('row4', 'row5') ORDER BY %3")
                                .arg(column, table, marker)),
             (QStringList{QStringLiteral("2.5"), QStringLiteral("<null>")}));
    if (autoIncrement) {
        QVERIFY(book()
                    .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table})
                    .toString()
                    .contains(QStringLiteral("AUTOINCREMENT")));
        // Rows 1 and 2 remain and row 3 was deleted, so the two new rows get 4 and 5. The
        // AUTOINCREMENT sequence survived the rebuild and 3 is not handed out again.
        QCOMPARE(rowsOf(book(), QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table)),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                              QStringLiteral("5")}));
    }
}

// After relaxing, the unique index on depot and variant is still there and still enforced. The
// same pair again is refused, while another depot is accepted.
void TstUpgrade::depotStockStaysUniquePerVariant()
{
    tightenQuantity(book(), QStringLiteral("DEPOTPROD"), QStringLiteral("Amount"));
    const QString insert =
        QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount) VALUES (?, ?, ?)");
    book().exec(insert, {1, QStringLiteral("{V1}"), 3});

    UpgradeBook(book(), QStringLiteral("1.5"));

    QVERIFY(!columnDef(book(), QStringLiteral("DEPOTPROD"), QStringLiteral("Amount"))->notNull);
    QCOMPARE(
        book()
            .scalar(QStringLiteral("SELECT \"unique\" FROM pragma_index_list('DEPOTPROD') WHERE name = ?"),
                    {QStringLiteral("UX_DEPOTPROD_DepotVariant")})
            .toInt(),
        1);
    QVERIFY_THROWS_EXCEPTION(DbError, book().exec(insert, {1, QStringLiteral("{V1}"), 1.5}));
    book().exec(insert, {2, QStringLiteral("{V1}"), 1.5});
}

void TstUpgrade::failedRelaxLeavesTableAndUpgradeGoesOn()
{
    // A row the table's own CHECK refuses (left by a program that switched the checks off) makes the copy
    // into the rebuilt table fail.
    tightenQuantity(book(), QStringLiteral("STOCKPROD"), QStringLiteral("Amount"),
                    QStringLiteral(" CHECK (Amount > 0)"));
    tightenQuantity(book(), QStringLiteral("SALEPROD"), QStringLiteral("Amount"));
    // With checks switched off, an Amount of -1 is written past the CHECK (Amount > 0).
    book().exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    book().exec(QStringLiteral("INSERT INTO STOCKPROD (StockID, Amount) VALUES ('JH1', -1)"));
    book().exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    dropAddedColumns(book());
    const QStringList stockLines = schemaOfTable(book(), QStringLiteral("STOCKPROD"));

    // AlterColumn returns false. STOCKPROD keeps its old schema, and no half-built copy named
    // new_STOCKPROD is left behind.
    QVERIFY(!AlterColumn(book(), QStringLiteral("STOCKPROD"), QStringLiteral("Amount"),
                         QStringLiteral("float"), QStringLiteral("NULL"), 0));
    QCOMPARE(schemaOfTable(book(), QStringLiteral("STOCKPROD")), stockLines);
    QVERIFY(!book().tableNames().contains(QStringLiteral("new_STOCKPROD"), Qt::CaseInsensitive));

    // The upgrade still completes. STOCKPROD keeps its old declaration and its row, while SALEPROD
    // is relaxed, SALE gains CheckDate and the version becomes 1.6.
    UpgradeBook(book(), QStringLiteral("1.5"));

    QCOMPARE(schemaOfTable(book(), QStringLiteral("STOCKPROD")), stockLines);
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT StockID, Amount FROM STOCKPROD")),
             QStringList{QStringLiteral("JH1|-1")});
    QVERIFY(!columnDef(book(), QStringLiteral("SALEPROD"), QStringLiteral("Amount"))->notNull);
    QVERIFY(book().columnNames(QStringLiteral("SALE")).contains(QStringLiteral("CheckDate")));
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
}

void TstUpgrade::missingQuantityTableIsSkipped()
{
    // The first and the last table of the relax step.
    book().exec(QStringLiteral("DROP TABLE SWITCHPROD"));
    book().exec(QStringLiteral("DROP TABLE DEPOTCHECK"));
    tightenQuantity(book(), QStringLiteral("STOCKPROD"), QStringLiteral("Amount"));
    tightenQuantity(book(), QStringLiteral("DEPOTPROD"), QStringLiteral("Amount"));

    UpgradeBook(book(), QStringLiteral("1.5"));

    QVERIFY(!columnDef(book(), QStringLiteral("STOCKPROD"), QStringLiteral("Amount"))->notNull);
    QVERIFY(!columnDef(book(), QStringLiteral("DEPOTPROD"), QStringLiteral("Amount"))->notNull);
    QVERIFY(!book().tableNames().contains(QStringLiteral("SWITCHPROD"), Qt::CaseInsensitive));
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
}

// Without SALEBACK, adding its audit columns fails. The whole upgrade is taken back: schema, grid
// rows and version as before, and no transaction left open.
void TstUpgrade::missingHeaderTableStopsUpgradeUnchanged()
{
    makeOldBook(book());
    book().exec(QStringLiteral("DROP TABLE SALEBACK"));
    book().exec(QStringLiteral("UPDATE DBVER SET VerNumber = '1.2'"));
    addGridRow(book(), QStringLiteral("Amount"), 0);
    const QStringList schema = schemaOf(book());
    const QStringList grid = rowsOf(book(), QStringLiteral("SELECT * FROM VIEWCFG ORDER BY ID"));

    QVERIFY_THROWS_EXCEPTION(DbError, UpgradeBook(book(), QStringLiteral("1.2")));

    // The columns added to STOCK, STOCKBACK and SALE before the failure are gone again.
    QCOMPARE(schemaOf(book()), schema);
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT * FROM VIEWCFG ORDER BY ID")), grid);
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.2")});
    QCOMPARE(book().transactionDepth(), 0);
}

// Only fields named Amount, in any letter case, are set to 4, whatever format they had. MinAmount,
// CheckAmount and Price keep theirs.
void TstUpgrade::quantityGridColumnsShowAsNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("expected");

    QTest::newRow("Amount") << QStringLiteral("Amount") << 0 << 4;
    QTest::newRow("amount in other letter case") << QStringLiteral("amount") << 1 << 4;
    QTest::newRow("MinAmount") << QStringLiteral("MinAmount") << 0 << 0;
    QTest::newRow("CheckAmount") << QStringLiteral("CheckAmount") << 2 << 2;
    QTest::newRow("Price") << QStringLiteral("Price") << 3 << 3;
}

void TstUpgrade::quantityGridColumnsShowAsNumbers()
{
    QFETCH(QString, field);
    QFETCH(int, format);
    QFETCH(int, expected);

    const int row = addGridRow(book(), field, format);
    UpgradeBook(book(), QStringLiteral("1.5"));
    QCOMPARE(
        rowsOf(book(), QStringLiteral("SELECT DisplayFormat, ValueType FROM VIEWCFG WHERE ID = ?"), {row}),
        QStringList{QStringLiteral("%1|%1").arg(expected)});
}

// Upgrading a second time, even from version "0", changes no schema text. This holds for the
// current template and for an old book already upgraded once.
void TstUpgrade::secondUpgradeChangesNothing_data()
{
    QTest::addColumn<bool>("oldBook");

    QTest::newRow("current schema marked old") << false;
    QTest::newRow("old book upgraded before") << true;
}

void TstUpgrade::secondUpgradeChangesNothing()
{
    QFETCH(bool, oldBook);

    if (oldBook) {
        makeOldBook(book());
        UpgradeBook(book(), QStringLiteral("1.2"));
    }
    const QStringList schema = schemaOf(book());

    UpgradeBook(book(), QStringLiteral("0"));

    QCOMPARE(schemaOf(book()), schema);
    QCOMPARE(versionRows(book()), QStringList{QStringLiteral("1.6")});
}

// Columns are added to DEPOT. The type given is stored as shown in declared: varchar(80) as
// VARCHAR(80), integer as INTEGER, DateTime as TEXT, bit as INTEGER. A type it does not recognise
// and a name with a space are refused, and nothing changes.
void TstUpgrade::addColumnIfMissing_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("fillNulls");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("value"); // in the depot row that was there before

    QTest::newRow("existing column") << QStringLiteral("Man") << QStringLiteral("varchar(80)") << false
                                     << false << QStringLiteral("TEXT") << QStringLiteral("张经理");
    QTest::newRow("existing column in other letter case")
        << QStringLiteral("man") << QStringLiteral("varchar(80)") << false << false << QString() << QString();
    QTest::newRow("text") << QStringLiteral("Note") << QStringLiteral("varchar(80)") << false << true
                          << QStringLiteral("VARCHAR(80)") << QStringLiteral("<null>");
    // fillNulls writes the fill value, 7, into the existing depot row.
    QTest::newRow("text filled") << QStringLiteral("Note") << QStringLiteral("varchar(80)") << true << true
                                 << QStringLiteral("VARCHAR(80)") << QStringLiteral("7");
    QTest::newRow("integer filled") << QStringLiteral("Taxis") << QStringLiteral("integer") << true << true
                                    << QStringLiteral("INTEGER") << QStringLiteral("7");
    QTest::newRow("date") << QStringLiteral("Since") << QStringLiteral("DateTime") << false << true
                          << QStringLiteral("TEXT") << QStringLiteral("<null>");
    // A flag added without fillNulls still reads 0 in the existing row.
    QTest::newRow("flag") << QStringLiteral("IsHide") << QStringLiteral("bit") << false << true
                          << QStringLiteral("INTEGER") << QStringLiteral("0");
    QTest::newRow("unknown type") << QStringLiteral("Note")
                                  << QStringLiteral("varchar(80)); DROP TABLE DEPOT; --") << false << false
                                  << QString() << QString();
    QTest::newRow("column name that is no name")
        << QStringLiteral("Note Text") << QStringLiteral("varchar(80)") << false << false << QString()
        << QString();
}

void TstUpgrade::addColumnIfMissing()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(bool, fillNulls);
    QFETCH(bool, added);
    QFETCH(QString, declared);
    QFETCH(QString, value);

    m_fixture->addDepot(QStringLiteral("总仓"));
    book().exec(QStringLiteral("UPDATE DEPOT SET Man = '张经理'"));
    const QStringList depot = schemaOfTable(book(), QStringLiteral("DEPOT"));

    QCOMPARE(AddColumnIfMissing(book(), QStringLiteral("DEPOT"), column, type, fillNulls, 7), added);

    QCOMPARE(schemaOfTable(book(), QStringLiteral("DEPOT")) != depot, added);
    // No transaction is left open, whether the column was added or refused.
    QCOMPARE(book().transactionDepth(), 0);
    if (!declared.isEmpty()) {
        QCOMPARE(columnDef(book(), QStringLiteral("DEPOT"), column)->type, declared);
        QCOMPARE(rowsOf(book(), QStringLiteral("SELECT %1 FROM DEPOT").arg(column)), QStringList{value});
    }
}

void TstUpgrade::addColumnToMissingTableThrows()
{
    QVERIFY_THROWS_EXCEPTION(DbError, AddColumnIfMissing(book(), QStringLiteral("NOSUCHTABLE"),
                                                         QStringLiteral("CheckDate"),
                                                         QStringLiteral("DateTime"), false, 0));
}

// Table Q's Qty is declared in various ways. float is stored as REAL and varchar takes the size
// 40. A column already floating and already nullable, such as REAL or DOUBLE, is not rebuilt and
// keeps its declared type. Invalid input returns false and leaves Q unchanged.
void TstUpgrade::alterColumn_data()
{
    QTest::addColumn<QString>("declaration"); // of column Qty in table Q
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("nullClause");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<QString>("declaredAfter");
    QTest::addColumn<bool>("notNullAfter");

    const QString q = QStringLiteral("Q");
    const QString qty = QStringLiteral("Qty");
    const QString flt = QStringLiteral("float");
    const QString null = QStringLiteral("NULL");
    QTest::newRow("whole number that must be given")
        << QStringLiteral("INTEGER NOT NULL") << q << qty << flt << null << true << true
        << QStringLiteral("REAL") << false;
    QTest::newRow("nullable whole number") << QStringLiteral("INTEGER") << q << qty << flt << null << true
                                           << true << QStringLiteral("REAL") << false;
    QTest::newRow("float that must be given") << QStringLiteral("FLOAT NOT NULL") << q << qty << flt << null
                                              << true << true << QStringLiteral("REAL") << false;
    // SQLite reads any type containing INT as a whole number, so this is no floating type.
    QTest::newRow("floating point") << QStringLiteral("FLOATING POINT") << q << qty << flt << null << true
                                    << true << QStringLiteral("REAL") << false;
    QTest::newRow("nullable real") << QStringLiteral("REAL") << q << qty << flt << null << true << false
                                   << QStringLiteral("REAL") << false;
    QTest::newRow("nullable double") << QStringLiteral("DOUBLE") << q << qty << flt << null << true << false
                                     << QStringLiteral("DOUBLE") << false;
    QTest::newRow("column in other letter case")
        << QStringLiteral("INTEGER NOT NULL") << q << QStringLiteral("qty") << flt << null << true << true
        << QStringLiteral("REAL") << false;
    QTest::newRow("made to be given")
        << QStringLiteral("REAL") << q << qty << flt << QStringLiteral("NOT NULL") << true << true
        << QStringLiteral("REAL") << true;
    QTest::newRow("text with size") << QStringLiteral("TEXT NOT NULL") << q << qty
                                    << QStringLiteral("varchar") << null << true << true
                                    << QStringLiteral("VARCHAR(40)") << false;
    QTest::newRow("missing table") << QStringLiteral("INTEGER NOT NULL") << QStringLiteral("NOSUCHTABLE")
                                   << qty << flt << null << false << false << QStringLiteral("INTEGER")
                                   << true;
    QTest::newRow("missing column") << QStringLiteral("INTEGER NOT NULL") << q << QStringLiteral("Nothing")
                                    << flt << null << false << false << QStringLiteral("INTEGER") << true;
    QTest::newRow("table name that is no name")
        << QStringLiteral("INTEGER NOT NULL") << QStringLiteral("Q; DROP TABLE Q") << qty << flt << null
        << false << false << QStringLiteral("INTEGER") << true;
    QTest::newRow("unknown type") << QStringLiteral("INTEGER NOT NULL") << q << qty
                                  << QStringLiteral("geometry") << null << false << false
                                  << QStringLiteral("INTEGER") << true;
    QTest::newRow("unknown null clause")
        << QStringLiteral("INTEGER NOT NULL") << q << qty << flt << QStringLiteral("MAYBE") << false << false
        << QStringLiteral("INTEGER") << true;
}

void TstUpgrade::alterColumn()
{
    QFETCH(QString, declaration);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(QString, nullClause);
    QFETCH(bool, result);
    QFETCH(bool, rebuilt);
    QFETCH(QString, declaredAfter);
    QFETCH(bool, notNullAfter);

    book().exec(QStringLiteral("CREATE TABLE Q (ID INTEGER PRIMARY KEY AUTOINCREMENT, Qty %1, Note TEXT)")
                    .arg(declaration));
    book().exec(QStringLiteral("INSERT INTO Q (Qty, Note) VALUES (3, 'a')"));
    const QStringList schema = schemaOf(book());

    // 40 is the size written into the VARCHAR type.
    QCOMPARE(AlterColumn(book(), table, column, type, nullClause, 40), result);

    QCOMPARE(schemaOf(book()) != schema, rebuilt);
    QCOMPARE(book().transactionDepth(), 0);
    const auto def = columnDef(book(), QStringLiteral("Q"), QStringLiteral("Qty"));
    QCOMPARE(def->type, declaredAfter);
    QCOMPARE(def->notNull, notNullAfter);
    // Whether rebuilt or not, the one row keeps its ID 1, its value 3 and its note.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT ID, Qty, Note FROM Q")),
             QStringList{QStringLiteral("1|3|a")});
}

// The table has quoted names, comments with commas, defaults with commas and brackets, a named NOT
// NULL with a conflict clause, a CHECK, a COLLATE and a table UNIQUE. A partial index, triggers on
// it and into it, and stacked views are added around it. Only Qty's type and NOT NULL may change.
void TstUpgrade::alterColumnKeepsEverythingElse()
{
    runAll(book(), {
                       QStringLiteral(
                           "CREATE TABLE \"ODD\" (\n"
                           "    ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                           "    [Name] VARCHAR(40) NOT NULL DEFAULT 'a,b (c)', -- a comment, with a comma\n"
                           "    Qty INTEGER CONSTRAINT qty_given NOT NULL ON CONFLICT ABORT DEFAULT (1 + 2)\n"
                           "        CHECK (Qty > -1),\n"
                           "    Note TEXT COLLATE NOCASE,\n"
                           "    /* one note per name */ UNIQUE (Name, Note)\n"
                           ")"),
                       QStringLiteral("CREATE INDEX IX_ODD_Qty ON ODD (Qty) WHERE Qty > 0"),
                       QStringLiteral("CREATE TABLE ODDLOG (Remark TEXT)"),
                       QStringLiteral("CREATE TRIGGER TR_ODD_Insert AFTER INSERT ON ODD BEGIN "
                                      "INSERT INTO ODDLOG (Remark) VALUES ('added ' || new.Name); END"),
                       QStringLiteral("CREATE VIEW ODDVIEW AS SELECT Name, Qty FROM ODD"),
                       QStringLiteral("CREATE VIEW ODDSUM AS SELECT sum(Qty) AS Total FROM ODDVIEW"),
                       QStringLiteral("CREATE TABLE ODDSOURCE (Name TEXT)"),
                       QStringLiteral("CREATE TRIGGER TR_ODDSOURCE AFTER INSERT ON ODDSOURCE BEGIN "
                                      "INSERT INTO ODD (Name, Note) VALUES (new.Name, 'copied'); END"),
                       QStringLiteral("INSERT INTO ODD (Name, Qty, Note) VALUES ('n1', 5, 'x')"),
                       QStringLiteral("INSERT INTO ODD (Name, Qty, Note) VALUES ('n2', 6, 'y')"),
                       QStringLiteral("DELETE FROM ODD WHERE Name = 'n2'"),
                       QStringLiteral("DELETE FROM ODDLOG"),
                   });
    // The SQL of every other schema object is saved, so a trigger or view rewritten by the rebuild
    // would show.
    const QStringList others =
        rowsOf(book(), QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                      "WHERE name NOT IN ('ODD', 'sqlite_sequence') ORDER BY name"));

    QVERIFY(AlterColumn(book(), QStringLiteral("ODD"), QStringLiteral("Qty"), QStringLiteral("float"),
                        QStringLiteral("NULL"), 0));

    // The other columns as declared.
    const auto name = columnDef(book(), QStringLiteral("ODD"), QStringLiteral("Name"));
    QCOMPARE(name->type, QStringLiteral("VARCHAR(40)"));
    QVERIFY(name->notNull);
    // The default text keeps its quotes, comma and bracket.
    QCOMPARE(name->defaultValue, QStringLiteral("'a,b (c)'"));
    const auto qty = columnDef(book(), QStringLiteral("ODD"), QStringLiteral("Qty"));
    QCOMPARE(qty->type, QStringLiteral("REAL"));
    QVERIFY(!qty->notNull);
    // The expression default survives, and the NOT NULL around it is gone.
    QCOMPARE(qty->defaultValue, QStringLiteral("1 + 2"));
    QCOMPARE(
        book().scalar(QStringLiteral("SELECT pk FROM pragma_table_info('ODD') WHERE name = 'ID'")).toInt(),
        1);
    // Indexes, views and triggers, here and on other tables, as they were.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                           "WHERE name NOT IN ('ODD', 'sqlite_sequence') ORDER BY name")),
             others);
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT ID, Name, Qty, Note FROM ODD")),
             QStringList{QStringLiteral("1|n1|5|x")});

    // The constraints still hold, the default still applies, the deleted key is not handed out again.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             book().exec(QStringLiteral("INSERT INTO ODD (Name, Qty) VALUES ('n3', -2)")));
    // Note is COLLATE NOCASE, so 'X' equals n1's 'x' and UNIQUE (Name, Note) still refuses the
    // row.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             book().exec(QStringLiteral("INSERT INTO ODD (Name, Note) VALUES ('n1', 'X')")));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             book().exec(QStringLiteral("INSERT INTO ODD (Name, Qty) VALUES (NULL, 1)")));
    // A null Qty is now accepted.
    book().exec(QStringLiteral("INSERT INTO ODD (Name, Qty) VALUES ('n4', NULL)"));
    // The trigger on ODDSOURCE inserts into ODD without Qty, so the default 1 + 2 gives 3. n4 took
    // ID 3, not the deleted 2, and n5 takes 4.
    book().exec(QStringLiteral("INSERT INTO ODDSOURCE (Name) VALUES ('n5')"));
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT ID, Name, Qty, Note FROM ODD WHERE ID > 1 ORDER BY ID")),
             (QStringList{QStringLiteral("3|n4|<null>|<null>"), QStringLiteral("4|n5|3|copied")}));
    // ODDLOG was emptied before, so exactly these two lines show that the insert trigger on ODD
    // survived.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT Remark FROM ODDLOG ORDER BY rowid")),
             (QStringList{QStringLiteral("added n4"), QStringLiteral("added n5")}));
    // ODDSUM reads through ODDVIEW: 5 + null + 3 = 8, since sum skips nulls.
    QCOMPARE(rowsOf(book(), QStringLiteral("SELECT Total FROM ODDSUM")), QStringList{QStringLiteral("8")});
}

// The CREATE TABLE text comes back with the table named N and only the named column changed: its
// type becomes REAL and its NOT NULL is dropped or added. The named constraint and conflict clause
// go with the NOT NULL. Everything else stays word for word. A table constraint named like the
// column, a missing column and a virtual table are refused.
void TstUpgrade::rewriteColumnDefinition_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("notNull");
    QTest::addColumn<QString>("rewritten"); // empty: refused

    QTest::newRow("plain")
        << QStringLiteral(
               "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Amount INTEGER NOT NULL, Note TEXT)")
        << QStringLiteral("Amount") << false
        << QStringLiteral("CREATE TABLE N (ID INTEGER PRIMARY KEY AUTOINCREMENT, Amount REAL, Note TEXT)");
    QTest::newRow("made to be given")
        << QStringLiteral("CREATE TABLE T (Amount INTEGER NULL)") << QStringLiteral("Amount") << true
        << QStringLiteral("CREATE TABLE N (Amount REAL NOT NULL)");
    QTest::newRow("no type") << QStringLiteral("CREATE TABLE T (Amount NOT NULL, B)")
                             << QStringLiteral("Amount") << false
                             << QStringLiteral("CREATE TABLE N (Amount REAL, B)");
    // DEFAULT NULL is a default value, not a null clause, so it stays while NOT NULL goes.
    QTest::newRow("default null is a value")
        << QStringLiteral("CREATE TABLE T (Amount INT DEFAULT NULL NOT NULL)") << QStringLiteral("Amount")
        << false << QStringLiteral("CREATE TABLE N (Amount REAL DEFAULT NULL)");
    QTest::newRow("named constraint and conflict clause")
        << QStringLiteral("CREATE TABLE T (Amount INTEGER CONSTRAINT nn NOT NULL ON CONFLICT FAIL DEFAULT -1 "
                          "CHECK (Amount > -5))")
        << QStringLiteral("Amount") << false
        << QStringLiteral("CREATE TABLE N (Amount REAL DEFAULT -1 CHECK (Amount > -5))");
    QTest::newRow("quoted names") << QStringLiteral(
                                         "CREATE TABLE \"T\" ([Amount] INTEGER NOT NULL, \"B\"\"x\" TEXT)")
                                  << QStringLiteral("amount") << false
                                  << QStringLiteral("CREATE TABLE N ([Amount] REAL, \"B\"\"x\" TEXT)");
    QTest::newRow("references stay")
        << QStringLiteral("CREATE TABLE T (Amount INTEGER NOT NULL REFERENCES U (ID) NOT DEFERRABLE)")
        << QStringLiteral("Amount") << false
        << QStringLiteral("CREATE TABLE N (Amount REAL REFERENCES U (ID) NOT DEFERRABLE)");
    QTest::newRow("commas in defaults, comments and constraints")
        << QStringLiteral("CREATE TABLE T (A TEXT DEFAULT 'x,(y', -- a, b\n Amount VARCHAR(10, 2) NOT NULL, "
                          "UNIQUE (A, Amount))")
        << QStringLiteral("Amount") << false
        << QStringLiteral(
               "CREATE TABLE N (A TEXT DEFAULT 'x,(y', -- a, b\n Amount REAL, UNIQUE (A, Amount))");
    QTest::newRow("table tail")
        << QStringLiteral("CREATE TABLE T (ID TEXT PRIMARY KEY, Amount INT NOT NULL) WITHOUT ROWID")
        << QStringLiteral("Amount") << false
        << QStringLiteral("CREATE TABLE N (ID TEXT PRIMARY KEY, Amount REAL) WITHOUT ROWID");
    QTest::newRow("table constraint is no column")
        << QStringLiteral("CREATE TABLE T (A TEXT, CONSTRAINT Amount UNIQUE (A))") << QStringLiteral("Amount")
        << false << QString();
    QTest::newRow("column missing") << QStringLiteral("CREATE TABLE T (A TEXT)") << QStringLiteral("Amount")
                                    << false << QString();
    QTest::newRow("virtual table") << QStringLiteral("CREATE VIRTUAL TABLE T USING fts5 (Amount)")
                                   << QStringLiteral("Amount") << false << QString();
}

void TstUpgrade::rewriteColumnDefinition()
{
    QFETCH(QString, create);
    QFETCH(QString, column);
    QFETCH(bool, notNull);
    QFETCH(QString, rewritten);

    const std::optional<QString> result =
        RewriteColumnDefinition(create, QStringLiteral("N"), column, QStringLiteral("REAL"), notNull);
    // A refused rewrite reads as empty text, matching the empty expectation.
    QCOMPARE(result.value_or(QString()), rewritten);
    // Running the rewritten text shows SQLite accepts it as a statement.
    if (result)
        book().exec(*result);
}

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
