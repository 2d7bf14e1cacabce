// The bytes as what a bill list's date toolbar and keyword box hold when 查询 is pressed: the first byte
// picks the list and tab and the search's form, the next four the days, the rest is the keyword
// (UTF-8). The statement must run, and what the user typed must reach it only as bound values: its text
// is the same for any keyword.
#include "fuzz_support.h"

#include "data/bill_kinds.h"
#include "gridviews/grid_queries.h"
#include "queries/bill_list_queries.h"

#include <QSqlQuery>

using namespace quorlin;

namespace {

void readAll(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = fuzz::book().exec(sql, values);
    while (q.next()) {
    }
}

QDate dayOf(uint8_t high, uint8_t low)
{
    // 0xFFFF is a cleared date box; the rest spread over 1990 to 2169.
    if (high == 0xFF && low == 0xFF)
        return {};
    return QDate(1990, 1, 1).addDays(high * 256 + low);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    Connection &book = fuzz::book();
    const uint8_t form = data[0];
    const BillKind kind = AllBillKinds[form & 3];
    const BillListTab tab = (form & 4) ? BillListTab::ByProduct : BillListTab::ByBill;
    BillSearch search;
    search.from = dayOf(data[1], data[2]);
    search.to = dayOf(data[3], data[4]);
    search.keyword = QString::fromUtf8(fuzz::bytesOf(data + 5, size - 5));

    const ListQuery list = BillSearchQuery(book, kind, tab, search);
    readAll(list.sortedSql(), list.values);
    if (!search.keyword.trimmed().isEmpty()) {
        BillSearch other = search;
        other.keyword = QStringLiteral("x");
        const ListQuery plain = BillSearchQuery(book, kind, tab, other);
        FUZZ_CHECK(plain.sortedSql() == list.sortedSql() && plain.values.size() == list.values.size(),
                   list.sortedSql());
    }

    // The other searches over the same keys: exact matches, and the numeric fields (the keyword read
    // as a number).
    const BillListKeys keys = BillListGridKeys(kind);
    const bool byBill = tab == BillListTab::ByBill;
    SearchOptions options;
    options.prefix = QStringLiteral("UT.");
    options.valueType = (form & 8) ? ((form & 16) ? 5 : 4) : 1;
    options.match = (form & 32) ? SearchMatch::Exact : SearchMatch::Like;
    const SearchCondition where =
        GetSeachWhere(book, byBill ? keys.bills : keys.lines, search.keyword, options);
    if (!where.isEmpty())
        readAll(QStringLiteral("SELECT * FROM (%1) AS UT WHERE %2")
                    .arg(byBill ? BillListBase(kind) : BillLineBase(kind), where.sql),
                where.values);
    return 0;
}
