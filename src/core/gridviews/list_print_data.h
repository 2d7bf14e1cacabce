#pragma once

#include "gridviews/list_query.h"
#include "printing/report_data.h"

#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// The data a list window prints: every row of its list statement (as the window shows it, so a search
// or a category narrows the print too) under "dbs". `aliases` empty: the alias lines are field name
// "=" column caption of the grid key, so templates follow the captions the user set. Throws DbError.
ReportDataSets ListPrintData(Connection &book, const QString &gridKey, const ListQuery &list,
                             const QStringList &aliases = {});

} // namespace quorlin
