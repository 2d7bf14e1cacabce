#include "upgrade.h"

#include "connection.h"
#include "schema.h"
#include "scratch_tables.h"
#include "table_rebuild.h"
#include "transaction.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <optional>

namespace quorlin {

namespace {

bool hasTable(const Connection &c, const QString &table)
{
    // Letter case is ignored, so a table created as dbver counts as DBVER.
    return c.tableNames().contains(table, Qt::CaseInsensitive);
}

struct TypeText
{
    QString base; // lower case: "varchar", "float", ...
    // Taken from the parentheses, or the caller's default when the text has none; 0 means no size.
    int size = 0;
};

std::optional<TypeText> parseTypeText(const QString &text, int size)
{
    // One word of letters with an optional single number in parentheses, blanks allowed around
    // them: "varchar(80)" gives {"varchar", 80} and "DateTime" gives {"datetime", size}, while
    // "double precision" or "numeric(10,2)" give nothing.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return TypeText{m.captured(1).toLower(), m.hasCaptured(2) ? m.captured(2).toInt() : size};
}

bool isFlagType(const TypeText &t)
{
    return t.base == QLatin1String("bit");
}

// The SQLite column type for a type text of the upgrade; nothing for a type this program never uses.
std::optional<QString> columnType(const Connection &c, const TypeText &t)
{
    const QString &b = t.base;
    if (b == QLatin1String("float") || b == QLatin1String("double") || b == QLatin1String("real"))
        return c.dialect().floatType;
    // Dates are stored as ISO text.
    if (b == QLatin1String("datetime"))
        return QStringLiteral("TEXT");
    if (b == QLatin1String("bit") || b == QLatin1String("integer") || b == QLatin1String("int"))
        return QStringLiteral("INTEGER");
    if (b == QLatin1String("varchar") || b == QLatin1String("text"))
        return t.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(t.size) : QStringLiteral("TEXT");
    return std::nullopt;
}

// SQLite's type affinity of a declared column type (its documented rules, in their order).
QString affinity(const QString &declared)
{
    const QString t = declared.toUpper();
    // The order matters: a type holding INT wins before any other test, so "POINT" reads as
    // INTEGER. CHAR, CLOB or TEXT give TEXT, an empty type or BLOB gives BLOB, REAL, FLOA or DOUB
    // give REAL, and anything else, DECIMAL for one, gives NUMERIC.
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

bool sameDeclaredType(const QString &declared, const QString &wanted, bool floating)
{
    // For a floating target any REAL-affinity declaration counts as the same, so FLOAT, DOUBLE and
    // REAL columns are not rebuilt into one another.
    if (floating)
        return affinity(declared) == QLatin1String("REAL");
    // Otherwise blanks and letter case are ignored: "varchar( 80 )" equals "VARCHAR(80)", while
    // INT and INTEGER differ and lead to a rebuild.
    const auto squeezed = [](QString s) { return s.remove(u' ').toUpper(); };
    return squeezed(declared) == squeezed(wanted);
}

struct ColumnInfo
{
    QString type;
    bool notNull = false;
};

std::optional<ColumnInfo> columnInfo(Connection &c, const QString &table, const QString &column)
{
    QSqlQuery q = c.exec(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"),
                         {checkedName(table)});
    while (q.next())
        if (q.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return ColumnInfo{q.value(1).toString(), q.value(2).toInt() != 0};
    return std::nullopt;
}

} // namespace

double VersionNumber(const QString &text)
{
    bool ok = false;
    // The C locale fixes the point as separator, so "1,6" fails and gives 0; an infinite or NaN
    // result also gives 0.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString ReadDbVersion(Connection &book, Connection &login)
{
    QString version;
    if (!hasTable(book, QStringLiteral("DBVER"))) {
        // The book is marked "0" rather than current: the upgrade that follows writes the current
        // version, and a start-up cut short before it has finished runs it again next time.
        Transaction t(book);
        // DBVER and its row are created in one transaction, so this step never leaves a book with
        // an empty DBVER.
        book.exec(QStringLiteral("CREATE TABLE DBVER (VerNumber VARCHAR(20) NOT NULL PRIMARY KEY)"));
        book.exec(QStringLiteral("INSERT INTO DBVER (VerNumber) VALUES (?)"), {QStringLiteral("0")});
        t.commit();
        version = QStringLiteral("0");
    } else {
        QSqlQuery q = book.exec(QStringLiteral("SELECT VerNumber FROM DBVER"));
        // Only the first row is read; an empty table gives "0", which makes the book be upgraded.
        version = q.next() ? q.value(0).toString() : QStringLiteral("0");
    }

    if (!hasTable(login, QStringLiteral("SysConfig")))
        login.exec(QStringLiteral(
                       "CREATE TABLE SysConfig (ID %1, Name VARCHAR(200) NULL, Content VARCHAR(200) NULL, "
                       "Remark VARCHAR(200) NULL)")
                       .arg(login.dialect().autoIncrementKey));
    return version;
}

bool AddColumnIfMissing(Connection &connection, const QString &table, const QString &column,
                        const QString &type, bool fillNulls, int fillValue)
{
    // Listing errors reach the caller: a table that should be there and is not stops the upgrade.
    if (connection.columnNames(table).contains(column, Qt::CaseSensitive))
        return false;
    try {
        // Default size 0: a "varchar" without a size is declared TEXT.
        const std::optional<TypeText> parsed = parseTypeText(type, 0);
        const std::optional<QString> declared = parsed ? columnType(connection, *parsed) : std::nullopt;
        if (!declared)
            return false;
        // A new flag reads as cleared in the rows already there, never as null.
        const QString definition = isFlagType(*parsed) ? *declared + QStringLiteral(" DEFAULT 0") : *declared;
        const QString t = quotedName(table);
        const QString col = quotedName(column);
        // The add and the fill share one guard: when the fill fails, returning false drops the
        // guard uncommitted and the added column is rolled back with it.
        Transaction guard(connection);
        if (!connection.execQuiet(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, col, definition)))
            return false;
        if (fillNulls &&
            !connection.execQuiet(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(t, col),
                                  {fillValue}))
            return false;
        guard.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool AlterColumn(Connection &connection, const QString &table, const QString &column, const QString &type,
                 const QString &nullClause, int size)
{
    try {
        const std::optional<TypeText> parsed = parseTypeText(type, size);
        const std::optional<QString> declared = parsed ? columnType(connection, *parsed) : std::nullopt;
        // Normalised so " not  null " equals "NOT NULL"; an empty clause means nullable, the same
        // as NULL.
        const QString clause = nullClause.simplified().toUpper();
        if (!declared ||
            !(clause.isEmpty() || clause == QLatin1String("NULL") || clause == QLatin1String("NOT NULL")))
            return false;
        const bool notNull = clause == QLatin1String("NOT NULL");
        const std::optional<ColumnInfo> current = columnInfo(connection, table, checkedName(column));
        if (!current)
            return false;
        // A column counts as floating when its declaration is exactly the dialect's floatType,
        // which columnType returns for every float, double and real text.
        const bool floating = *declared == connection.dialect().floatType;
        // Both nullability and type must already match to skip the rebuild; a REAL column that is
        // already nullable reports true without any change.
        if (current->notNull == notNull && sameDeclaredType(current->type, *declared, floating))
            return true;
        return RebuildTableColumn(connection, table, column, *declared, notNull);
    } catch (const DbError &) {
        return false;
    }
}

void UpgradeBook(Connection &book, const QString &version)
{
    // Earlier builds of this program inserted the first operator of a book without the columns that
    // default to 0 in the book format, so that administrator could not work. Any version may hold them.
    book.execQuiet(QStringLiteral("UPDATE SYSUSER SET Grade = 0, GradeName = COALESCE(GradeName, ?) "
                                  "WHERE Grade IS NULL"),
                   {QStringLiteral("管理员")});
    // Each flag column is set to 0 only where it is NULL, so values already stored stay.
    for (const char *column : {"IsHide", "RememberPassword", "Freq"})
        book.execQuiet(
            QStringLiteral("UPDATE SYSUSER SET %1 = 0 WHERE %1 IS NULL").arg(QLatin1String(column)));
    // A book at the current number or above stops here, after the operator fixes.
    if (VersionNumber(version) >= VersionNumber(QString::fromLatin1(CurrentDbVersion)))
        return;

    struct NewColumn
    {
        const char *table;
        const char *column;
        const char *type;
    };
    static const NewColumn newColumns[] = {
        {"STOCK", "CheckOperator", "varchar(80)"},
        {"STOCKBACK", "CheckOperator", "varchar(80)"},
        {"SALE", "CheckOperator", "varchar(80)"},
        {"SALEBACK", "CheckOperator", "varchar(80)"},
        {"STOCK", "CheckDate", "DateTime"},
        {"STOCKBACK", "CheckDate", "DateTime"},
        {"SALE", "CheckDate", "DateTime"},
        {"SALEBACK", "CheckDate", "DateTime"},
        {"VIEWCFG", "IsHide", "bit"},
    };
    struct Quantity
    {
        const char *table;
        const char *column;
    };
    static const Quantity quantities[] = {
        {"SWITCHPROD", "Amount"},      {"STOCKPRODBACK", "Amount"}, {"STOCKPROD", "Amount"},
        {"SALEPRODBACK", "Amount"},    {"SALEPROD", "Amount"},      {"PRODVIEW", "Amount"},
        {"PRODUCT", "MinAmount"},      {"PRODTEMP", "Amount"},      {"DEPOTPROD", "Amount"},
        {"DEPOTCHECK", "CheckAmount"},
    };

    // The book's own tables are reworked by name: this connection's scratch tables must not hide them.
    const bool hadScratchTables = CloseScratchTables(book);
    // The outer transaction makes the guards of AddColumnIfMissing and AlterColumn savepoints: a
    // failing step rolls back only to its own savepoint, and the whole upgrade is undone when the
    // process stops before commit.
    Transaction t(book);
    // Return values are ignored, so a column that cannot be added is skipped and the loop goes on.
    for (const NewColumn &c : newColumns)
        AddColumnIfMissing(book, QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                           QString::fromLatin1(c.type), false, 0);
    for (const Quantity &q : quantities)
        AlterColumn(book, QString::fromLatin1(q.table), QString::fromLatin1(q.column),
                    QStringLiteral("float"), QStringLiteral("NULL"), 0);
    // Grid column names are matched regardless of letter case, like every table and column name.
    book.execQuiet(QStringLiteral("UPDATE VIEWCFG SET DisplayFormat = ?, ValueType = ? "
                                  "WHERE lower(OldFieldName) = lower(?)"),
                   {4, 4, QStringLiteral("Amount")});
    // Cleared before the insert so DBVER holds the single row that ReadDbVersion reads.
    book.execQuiet(QStringLiteral("DELETE FROM DBVER"));
    book.execQuiet(QStringLiteral("INSERT INTO DBVER (VerNumber) VALUES (?)"),
                   {QString::fromLatin1(CurrentDbVersion)});
    t.commit();
    // Scratch tables are reopened only when they were open before, and only after the commit.
    if (hadScratchTables)
        OpenScratchTables(book);
}

} // namespace quorlin
