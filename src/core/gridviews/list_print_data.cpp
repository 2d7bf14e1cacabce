/*
 * Runs a list's statement with its order, copies the rows into a memory data set and binds it as
 * the report's main set.
 */
#include "list_print_data.h"

#include "data/connection.h"
#include "gridviews/grid_config.h"

#include <QSqlQuery>

namespace quorlin {

ReportDataSets ListPrintData(Connection &book, const QString &gridKey, const ListQuery &list,
                             const QStringList &aliases)
{
    QSqlQuery query = book.exec(list.sortedSql(), list.values);
    std::shared_ptr<MemoryDataSet> rows = DataSetFromQuery(query);
    // Given aliases are used unchanged; otherwise they come from the grid key's captions for the
    // fetched field names.
    const QStringList lines =
        aliases.isEmpty() ? LoadFieldAliases(book, gridKey).aliasLines(rows->fieldNames()) : aliases;
    ReportDataSets data;
    data.bind(QString::fromLatin1(MainDataSetName), std::move(rows), lines);
    return data;
}

} // namespace quorlin
