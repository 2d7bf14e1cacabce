// The bytes as the rows of a grid's filter builder (筛选): the first byte says 与 or 或; then one
// condition a line, its first character picking the column, its second the operator, and the rest the
// values typed into the row's boxes, separated by a tab (for a date column a typed date, for a flag
// column 是 or 否 by the first value's first character). The fifth column is a field whose name comes
// from the bytes (after a third tab), as a damaged VIEWCFG row could give it.
// A filter the builder accepts becomes a condition that runs over the grid's rows; one it complains
// about is refused, never turned into a statement.
#include "fuzz_support.h"

#include "gridviews/grid_filter.h"

#include <QSqlQuery>
#include <stdexcept>

using namespace quorlin;

namespace {

struct Column
{
    const char *field;
    FilterValueKind kind;
};

constexpr Column kColumns[] = {{"Name", FilterValueKind::Text},
                               {"Qty", FilterValueKind::Number},
                               {"Made", FilterValueKind::Date},
                               {"Flag", FilterValueKind::Flag}};

Connection &rows()
{
    static bool made = false;
    Connection &book = fuzz::book();
    if (!made) {
        book.exec(QStringLiteral(
            "CREATE TABLE FT (ID INTEGER PRIMARY KEY, Name TEXT, Qty REAL, Made TEXT, Flag INTEGER)"));
        const QList<QVariantList> values = {
            {1, QStringLiteral("红色T恤"), 5.0, QStringLiteral("2024-03-13 09:00:00"), 1},
            {2, QStringLiteral("100% 棉'袜"), 0.0, QStringLiteral("2024-03-04 08:00:00"), 0},
            {3, QString(), QVariant(), QString(), QVariant()},
        };
        for (const QVariantList &r : values)
            book.exec(QStringLiteral("INSERT INTO FT (ID, Name, Qty, Made, Flag) VALUES (?, ?, ?, ?, ?)"), r);
        made = true;
    }
    return book;
}

QVariant typed(FilterValueKind kind, const QString &text)
{
    switch (kind) {
    case FilterValueKind::Date:
        return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    case FilterValueKind::Flag:
        return !text.startsWith(u'否');
    default:
        return text;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    Connection &book = rows();
    GridFilter filter;
    filter.matchAny = data[0] & 1;
    bool rawName = false;
    const QStringList lines = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1)).split(u'\n');
    for (const QString &line : lines) {
        if (line.size() < 2)
            continue;
        FilterCondition c;
        const int column = line.at(0).unicode() % 5;
        const QStringList values = line.mid(2).split(u'\t');
        if (column < 4) {
            c.field = QString::fromLatin1(kColumns[column].field);
            c.kind = kColumns[column].kind;
        } else {
            c.field = values.value(2);
            c.kind = FilterValueKind::Text;
            rawName = true;
        }
        c.caption = c.field;
        const QList<FilterOperator> offered = FilterOperatorsFor(c.kind);
        c.op = offered.at(line.at(1).unicode() % offered.size());
        c.value = typed(c.kind, values.value(0));
        c.value2 = typed(c.kind, values.value(1));
        filter.conditions << c;
    }

    FilterDescription(filter);
    const QDate today(2024, 3, 13);
    if (!FilterProblem(filter).isEmpty()) {
        bool refused = false;
        try {
            FilterWhere(filter, book.dialect(), today);
        } catch (const std::invalid_argument &) {
            refused = true;
        } catch (const DbError &) {
            refused = rawName;
        }
        FUZZ_CHECK(refused, FilterDescription(filter));
        return 0;
    }
    SearchCondition where;
    try {
        where = FilterWhere(filter, book.dialect(), today);
    } catch (const DbError &) {
        // Only a name that is no plain identifier is refused.
        FUZZ_CHECK(rawName, FilterDescription(filter));
        return 0;
    }
    if (rawName)
        return 0; // a plain name that is no column of the table cannot run
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID FROM FT") +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql),
                            where.values);
    while (q.next()) {
    }
    return 0;
}
