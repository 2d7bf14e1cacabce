#pragma once

#include "data/bill_kinds.h"

#include <QDateTime>
#include <QString>

namespace quorlin {

class Connection;

// A bill number no row of `table` uses as ID: the prefix followed by the time as "yymmddhhmmss".
// When that is taken (several bills in one second) the seconds are counted on, at least two digits
// wide, to the first number still free: ...59 is followed by ...60, ...09 by ...10, ...99 by ...100.
QString NewBillNumber(Connection &book, const QString &table, const QString &prefix,
                      const QDateTime &now = QDateTime::currentDateTime());
// The next number of a bill kind (its header table and prefix).
QString NewBillNumber(Connection &book, BillKind kind, const QDateTime &now = QDateTime::currentDateTime());
// The next stock transfer number ("TB", table SWITCHDEPOT): free of saved transfers and of the lines
// of transfers still being entered (SWITCHPROD).
QString NewTransferNumber(Connection &book, const QDateTime &now = QDateTime::currentDateTime());

} // namespace quorlin
