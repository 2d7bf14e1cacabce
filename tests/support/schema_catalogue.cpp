#include "schema_catalogue.h"

#include "data/connection.h"

#include <QSqlQuery>

namespace quorlin::test {

QList<TableIndex> IndexesOf(Connection &book, const QString &table)
{
    QList<TableIndex> indexes;
    // On the server the index's key columns are unnested together with their ordinal, which gives
    // one row per column, ordered by index name and then by position within the index. Only tables
    // in current_schema() are searched.
    if (book.isServer()) {
        // The server folds the schema's unquoted names to lower case.
        QSqlQuery q = book.exec(
            QStringLiteral("SELECT i.relname, x.indisunique, a.attname FROM pg_catalog.pg_index x "
                           "JOIN pg_catalog.pg_class t ON t.oid = x.indrelid "
                           "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
                           "CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, pos) "
                           "JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                           "WHERE n.nspname = current_schema() AND t.relname = lower(?) "
                           "ORDER BY i.relname, k.pos"),
            {table});
        while (q.next()) {
            // The rows of one index arrive together, so a new entry starts whenever the name
            // changes, and its uniqueness flag is taken from that first row.
            if (indexes.isEmpty() || indexes.last().name != q.value(0).toString())
                indexes.append({q.value(0).toString(), {}, q.value(1).toBool()});
            indexes.last().columns.append(q.value(2).toString());
        }
        return indexes;
    }
    // Only schema 'main' is listed, which keeps temporary tables out. The list also includes the
    // automatic indexes SQLite makes for UNIQUE and PRIMARY KEY constraints.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, 'main')"), {table});
    while (q.next())
        indexes.append({q.value(0).toString(), {}, q.value(1).toBool()});
    for (TableIndex &index : indexes) {
        QSqlQuery info = book.exec(
            QStringLiteral("SELECT name FROM pragma_index_info(?, 'main') ORDER BY seqno"), {index.name});
        while (info.next())
            index.columns.append(info.value(0).toString());
    }
    return indexes;
}

QStringList TriggerNames(Connection &book)
{
    // On the server, tgisinternal leaves out the triggers the server makes for constraints such as
    // foreign keys. On SQLite every trigger in main is taken.
    QSqlQuery q = book.exec(
        book.isServer() ? QStringLiteral("SELECT t.tgname FROM pg_catalog.pg_trigger t "
                                         "JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
                                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                         "WHERE NOT t.tgisinternal AND n.nspname = current_schema()")
                        : QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'trigger'"));
    QStringList names;
    // Names come back in whatever order the catalogue gives, unsorted.
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace quorlin::test
