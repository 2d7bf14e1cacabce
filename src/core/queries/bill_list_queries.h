#pragma once

#include "data/bill_kinds.h"
#include "gridviews/list_query.h"

#include <QDate>
#include <QString>

namespace quorlin {

class Connection;

// The statements of the four bill lists (purchase, purchase return, sale, customer return). Each list
// reads two base statements of its kind and wraps them as "SELECT * FROM (base) AS UT ..." so the
// search, the grid key's search fields ("UT.Name") and the order all name the same columns:
//   bills (B): the headers with the names of their depot, partner and employee;
//   lines (L): the lines with product, variant, the bill's date and the same names.
// Bills whose depot, partner or employee row is missing are not listed (inner joins).

// The two tabs of a list: bills above their lines, or lines above their bill.
enum class BillListTab { ByBill, ByProduct };

// The grid keys of a kind's list.
struct BillListKeys
{
    QString bills;    // "STOCKLIST": the bill list and the bill below the line list
    QString lines;    // "STOCKPRODTEMP": the lines below the bill list; the by-product search fields
    QString lineList; // "STOCKPRODVIEW": the line list of the by-product tab
};
BillListKeys BillListGridKeys(BillKind kind);

// The base statements.
QString BillListBase(BillKind kind);
QString BillLineBase(BillKind kind);

// The fields of the base statements, in their order: what the grids of a list make columns for.
QStringList BillListFields(BillKind kind);
QStringList BillLineFields(BillKind kind);

// What the date toolbar and the keyword box hold.
struct BillSearch
{
    // Calendar days, both inclusive whatever a bill's time of day. Either one invalid (a cleared box):
    // no date limit at all.
    QDate from;
    QDate to;
    // Searched over the search fields of the tab's key as typed (trimmed; blanks only: no keyword).
    QString keyword;

    bool hasDates() const { return from.isValid() && to.isValid(); }
};

// "查询" on a tab: the bill list (B over the bill key's search fields) or the line list (L over the lines
// key's search fields), the date test on the kind's date column. A search field the statement does not
// give (one the user marked that only the bill windows' lines have) is left out. Dates and keyword are
// bound values; the day range is written as [from, to + 1 day) over the stored "yyyy-MM-dd HH:mm:ss"
// text, which the date column's index serves. The order is the sort field of the grid the rows go to.
// Throws DbError.
ListQuery BillSearchQuery(Connection &book, BillKind kind, BillListTab tab, const BillSearch &search);

// "显示全部": every bill of the kind. Throws DbError.
ListQuery AllBillsQuery(Connection &book, BillKind kind);

// The lines of one bill (below the bill list) and the bill of one line (below the line list). Throw
// DbError.
ListQuery LinesOfBillQuery(Connection &book, BillKind kind, const QString &billNumber);
ListQuery BillOfLineQuery(Connection &book, BillKind kind, const QString &billNumber);

} // namespace quorlin
