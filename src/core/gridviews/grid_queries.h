#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quorlin {

class Connection;

// The sort field and the keyword search of a grid key, read from VIEWCFG at every list reload and
// search, so changes take effect at once. Field names come from VIEWCFG rows and go through
// checkedName(); search texts are only ever bound values.

// One item of a window's "排序" menu.
struct OrderMenuItem
{
    int id = 0;           // VIEWCFG.ID: what SetOrderField takes
    QString fieldName;    // OldFieldName
    QString caption;      // DisplayName
    bool checked = false; // the current sort field (the items form one radio group)
};

// The sort menu of a key (FillOrderMenu): every row not hidden by the user (IsDisplay) and not a
// picture, in column order; rows switched off or hidden-display are offered too. Empty for a key
// without rows. Throws DbError.
QList<OrderMenuItem> FillOrderMenu(Connection &book, const QString &key);

// Makes the row `viewcfgId` the only sort field of its key, in one transaction. False, and nothing
// changed, when the row is not one of the key's (the key keeps its sort field). Throws DbError.
bool SetOrderField(Connection &book, const QString &key, int viewcfgId);

// The ORDER BY clause of a key's sort fields (IsOrder, in OrderTaxis order), with a leading blank:
// " ORDER BY P.NewID ASC"; DESC for a row whose IsAsc is set. `prefix` ("P.", "T2.") is put before
// each field name that has no alias of its own. A text field other than a code (…ID) gets the
// dialect's pinyin order: " ORDER BY Name COLLATE PINYIN ASC". Empty when the key has no sort field.
// A field that is none of `columns` (the statement's columns, when known; compared without an alias,
// letter case ignored) is left out, as the search leaves it out: a key can serve several statements.
// Throws DbError (also for a field name that is not a plain identifier).
// `filtered`: the rows are narrowed by a search, so the terms are sorted after a scan instead of walked
// through an index (Dialect::scanOrder).
QString GetOrderBySQL(Connection &book, const QString &key, const QString &prefix = {},
                      const QStringList &columns = {}, bool filtered = false);

// How a search field is compared with the search text.
enum class SearchMatch {
    Like,  // contains the text (LIKE '%text%', letter case ignored as the engine does it)
    Exact, // equals the text
};

struct SearchOptions
{
    // 1: the text fields (ValueType 1) are searched; 4 or 5: the numeric ones (ValueType 4 or 5).
    int valueType = 1;
    // Put before every field name: "UT." for the bill lists, which search their own query as UT;
    // empty for the windows that search a table directly (the "drop-prefix" callers).
    QString prefix;
    SearchMatch match = SearchMatch::Like;
    // The columns of the searched statement, when known. A key can serve several statements (the lines
    // of a bill window and of a bill list), so the user may mark as searched a field one of them lacks:
    // such a field is left out instead of failing the search. Empty: every search field is used.
    QStringList columns;
};

// A condition to put into "WHERE (...)" with its bound values, in placeholder order.
struct SearchCondition
{
    QString sql;
    QVariantList values;

    // No condition: the caller lists its rows unfiltered.
    bool isEmpty() const { return sql.isEmpty(); }
};

// What the search gives when no field of the key is searched: a condition no row meets.
inline constexpr auto NoMatchCondition = "(1 = 0)";

// The keyword search condition of a key (GetSeachWhere). The text is trimmed; an empty text gives an
// empty condition. Every row of the key with IsSeach set and a matching ValueType contributes one test,
// whatever its other flags, in SeachTaxis order, joined by OR:
//   text fields, Like:     (F LIKE ? ESCAPE '\')  bound to "%" + text + "%" with %, _ and \ escaped,
//                          so quotes, percent signs and underscores match themselves;
//   text fields, Exact:    (F = ?)                bound to the text;
//   numeric fields, Like:  as text fields (the number's text contains the search text);
//   numeric fields, Exact: (F = ?)                bound to the text read as a number; a text that is
//                          no number contributes no test.
// For the fields Name and NewID and the text abc the result is
//   "((Name LIKE ? ESCAPE '\') OR (NewID LIKE ? ESCAPE '\'))" with "%abc%" bound twice.
// A field that is none of options.columns (compared without the prefix, letter case ignored) gives no
// test. Without any test the result is NoMatchCondition, so the search finds nothing. Throws DbError.
SearchCondition GetSeachWhere(Connection &book, const QString &key, const QString &text,
                              const SearchOptions &options = {});

} // namespace quorlin
