/*
 * Installs and removes triggers that make a book raise errors on chosen writes, for either engine.
 * On the server each trigger calls a plpgsql function named after it with "_fn" added, and on
 * SQLite the body sits inline in the trigger. RefuseWrites raises on every matching row,
 * FailNthStatement counts rows in a helper table and raises on the n-th one, and StopRefusing and
 * StopFailing drop what they made. Names pass through checkedName before they are spliced into the
 * SQL, but event, condition and body text are spliced as given.
 */
#include "refusals.h"

#include "data/connection.h"

namespace quorlin::test {

namespace {

// The one fixed name for FailNthStatement's trigger, so StopFailing can find and drop it wherever
// it was put.
const QLatin1String FaultTrigger("test_fault_trigger");

// A trigger running `body` (statements of the engine's trigger language) before each row.
void makeTrigger(Connection &book, const QString &name, const QString &event, const QString &table,
                 const QString &sqliteBody, const QString &serverBody, const QString &sqliteWhen = {})
{
    if (book.isServer()) {
        // RETURN COALESCE(NEW, OLD) lets the same function serve insert, update and delete
        // triggers, since a BEFORE trigger that returns null would silently skip the row.
        book.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                 "BEGIN %2 RETURN COALESCE(NEW, OLD); END $$")
                      .arg(checkedName(name), serverBody));
        book.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_fn()")
                      .arg(checkedName(name), event, checkedName(table)));
    } else {
        // sqliteWhen is appended right after the table name, so it has to bring its own leading "
        // WHEN " and can be empty.
        book.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3%4 BEGIN %5 END")
                      .arg(checkedName(name), event, checkedName(table), sqliteWhen, sqliteBody));
    }
}

} // namespace

void RefuseWrites(Connection &book, const QString &name, const QString &event, const QString &table,
                  const QString &when)
{
    // An empty `when` leaves the SQLite trigger unconditional.
    const QString sqliteWhen = when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when;
    // The server trigger gets no WHEN clause, so the condition goes into an IF inside the function
    // body, and an empty condition becomes TRUE.
    const QString condition = when.isEmpty() ? QStringLiteral("TRUE") : when;
    if (book.isServer())
        makeTrigger(
            book, name, event, table, {},
            QStringLiteral("IF %1 THEN RAISE EXCEPTION 'refused by the test'; END IF;").arg(condition));
    else
        makeTrigger(book, name, event, table, QStringLiteral("SELECT RAISE(ABORT, 'refused by the test');"),
                    {}, sqliteWhen);
}

void StopRefusing(Connection &book, const QString &name, const QString &table)
{
    // On the server the function outlives its trigger, so both are dropped, and the trigger goes
    // first because it depends on the function.
    if (book.isServer()) {
        book.exec(
            QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(checkedName(name), checkedName(table)));
        book.exec(QStringLiteral("DROP FUNCTION IF EXISTS %1_fn()").arg(checkedName(name)));
    } else {
        book.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(checkedName(name)));
    }
}

void FailNthStatement(Connection &book, const QString &table, const QString &event, int n)
{
    // The counter lives in a table of its own, so the trigger fires on exactly one row and every write of
    // the failed operation, the counter's included, is rolled back with it.
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_fault_counter (n INTEGER)"));
    // Leaves exactly one counter row holding 0, so each call counts afresh.
    book.exec(QStringLiteral("DELETE FROM test_fault_counter"));
    book.exec(QStringLiteral("INSERT INTO test_fault_counter VALUES (0)"));
    // Drops any earlier fault trigger on whatever table, so at most one is in place.
    StopFailing(book);
    // BEFORE is prefixed here, so callers pass a bare event. Each firing row adds one to the
    // counter, and only the row that brings it to `n` aborts: with n = 3, two rows pass and the
    // third fails.
    makeTrigger(
        book, FaultTrigger, QStringLiteral("BEFORE ") + event, table,
        QStringLiteral("UPDATE test_fault_counter SET n = n + 1; "
                       "SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT n FROM test_fault_counter) = %1;")
            .arg(n),
        QStringLiteral("UPDATE test_fault_counter SET n = n + 1; "
                       "IF (SELECT n FROM test_fault_counter) = %1 THEN RAISE EXCEPTION 'injected fault'; "
                       "END IF;")
            .arg(n));
}

void StopFailing(Connection &book)
{
    // On SQLite a trigger name is unique across the whole database, so one drop by name is enough.
    // The server scopes names per table, so the tables carrying the trigger are looked up first.
    if (!book.isServer()) {
        book.exec(QStringLiteral("DROP TRIGGER IF EXISTS test_fault_trigger"));
        return;
    }
    QStringList tables;
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                 "WHERE t.tgname = 'test_fault_trigger'"));
    while (q.next())
        tables << q.value(0).toString();
    // The query is finished before the drops run on the same connection.
    q.finish();
    for (const QString &table : tables)
        StopRefusing(book, FaultTrigger, table);
}

} // namespace quorlin::test
