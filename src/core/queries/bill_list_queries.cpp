/*
 * Builds the SQL of a bill kind's lists: one base statement for headers joined to their depot,
 * partner and employee, and one for lines joined further to product and variant, each with a field
 * list kept in the same order. Every query wraps its base as the derived table UT, so the keyword
 * condition from GetSeachWhere, the date test and the order from GetOrderBySQL all use the same
 * "UT." prefix. Whether the kind is a purchase kind picks the partner table and the grid keys.
 * Each public function returns a ListQuery of statement, bound values and order text.
 */
#include "bill_list_queries.h"

#include "data/connection.h"
#include "gridviews/grid_queries.h"

namespace quorlin {

namespace {

// The partner of a kind: the supplier of the purchase kinds, the client of the sale kinds.
struct PartnerNames
{
    QString table;     // "PROVIDE"
    QString nameField; // "PName"
    QString alias;     // "ProvideName": the name's column in the lists
};

// Any kind that is not a purchase kind is treated as a sale kind and gets the client table.
PartnerNames partnerOf(BillKind kind)
{
    if (billKindInfo(kind).isPurchaseKind())
        return {QStringLiteral("PROVIDE"), QStringLiteral("PName"), QStringLiteral("ProvideName")};
    return {QStringLiteral("CLIENT"), QStringLiteral("Name"), QStringLiteral("ClientName")};
}

// %1 takes a base statement; the alias UT is what every "UT." prefix in this file refers to.
const QString Wrapped = QStringLiteral("SELECT * FROM (%1) AS UT");

// ISO format gives "yyyy-MM-dd", the leading part of the stored date text, so text comparisons
// against it act as day comparisons.
QString dayText(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// The key's sort fields over the wrapped list, leaving out those `base` lacks: the lines keys also serve
// the bill windows' lines, which have more fields (Trademark).
QString orderOf(Connection &book, const QString &key, const QStringList &columns)
{
    // The prefix matches the wrapper's alias, so the ORDER BY names the output columns of UT
    // rather than those of the joined tables.
    return GetOrderBySQL(book, key, QStringLiteral("UT."), columns);
}

// The rows of one bill under `base` by the column that holds the bill number.
ListQuery billRows(Connection &book, const QString &base, const QString &numberColumn, const QString &key,
                   const QString &billNumber, const QStringList &columns)
{
    // The column name goes through checkedName before it is spliced in, while the bill number is
    // bound to the only placeholder, giving "... WHERE UT.<column> = ?".
    return {Wrapped.arg(base) + QStringLiteral(" WHERE UT.") + checkedName(numberColumn) +
                QStringLiteral(" = ?"),
            {billNumber},
            orderOf(book, key, columns)};
}

} // namespace

BillListKeys BillListGridKeys(BillKind kind)
{
    // The same purchase or sale split as partnerOf, so a kind's grid keys and partner table always
    // agree.
    if (billKindInfo(kind).isPurchaseKind())
        return {QStringLiteral("STOCKLIST"), QStringLiteral("STOCKPRODTEMP"),
                QStringLiteral("STOCKPRODVIEW")};
    return {QStringLiteral("SALELIST"), QStringLiteral("SALEPRODTEMP"), QStringLiteral("SALEPRODVIEW")};
}

QString BillListBase(BillKind kind)
{
    const BillKindInfo &k = billKindInfo(kind);
    const PartnerNames p = partnerOf(kind);
    // %2 occurs twice, in the select list and the partner join, and arg fills every occurrence of
    // a marker. The select list must stay in the order of BillListFields.
    return QStringLiteral("SELECT S.ID, S.%1, S.DepotID, S.%2, S.Due, S.Payment, S.Operator, S.%3, S.Remark, "
                          "S.IsSelect, S.EmployeeID, S.IsCheck, D.Name AS DepotName, P.%4 AS %5, "
                          "E.Name AS EmployeeName FROM %6 AS S, %7 AS P, DEPOT AS D, EMPLOYEE AS E "
                          "WHERE ((S.DepotID = D.ID) AND (S.%2 = P.ID) AND (S.EmployeeID = E.ID))")
        .arg(k.dateColumn, k.partnerColumn, k.externalColumn, p.nameField, p.alias, k.headerTable, p.table);
}

QString BillLineBase(BillKind kind)
{
    const BillKindInfo &k = billKindInfo(kind);
    const PartnerNames p = partnerOf(kind);
    // %1, the line's reference to its bill, is both selected and used in the join S.ID = SP.%1; %8
    // joins the partner. A line whose product, variant, bill, depot, partner or employee row is
    // missing drops out. The select list must stay in the order of BillLineFields.
    return QStringLiteral(
               "SELECT P.Name, P.Unit, P.NewID, P.Remark, P.Image, P.Factory, NP.DColor, NP.DSpec, "
               "SP.Amount, SP.Price, SP.TotalPrice, SP.Operator, SP.ID, SP.%1, SP.NewProductID, "
               "S.%2, D.Name AS DepotName, PR.%3 AS %4, E.Name AS EmployeeName "
               "FROM NEWPRODUCT AS NP, PRODUCT AS P, %5 AS SP, %6 AS S, EMPLOYEE AS E, DEPOT AS D, "
               "%7 AS PR WHERE ((SP.NewProductID = NP.ID) AND (NP.ProductID = P.ID) AND "
               "(S.ID = SP.%1) AND (S.DepotID = D.ID) AND (S.%8 = PR.ID) AND (S.EmployeeID = E.ID))")
        .arg(k.keyColumn, k.dateColumn, p.nameField, p.alias, k.lineTable, k.headerTable, p.table,
             k.partnerColumn);
}

QStringList BillListFields(BillKind kind)
{
    const BillKindInfo &k = billKindInfo(kind);
    // Output names, not source names: DepotName and the partner alias are how the joined names
    // appear under UT.
    return {QStringLiteral("ID"),          k.dateColumn,
            QStringLiteral("DepotID"),     k.partnerColumn,
            QStringLiteral("Due"),         QStringLiteral("Payment"),
            QStringLiteral("Operator"),    k.externalColumn,
            QStringLiteral("Remark"),      QStringLiteral("IsSelect"),
            QStringLiteral("EmployeeID"),  QStringLiteral("IsCheck"),
            QStringLiteral("DepotName"),   partnerOf(kind).alias,
            QStringLiteral("EmployeeName")};
}

QStringList BillLineFields(BillKind kind)
{
    const BillKindInfo &k = billKindInfo(kind);
    // "Name" is the product's name and "ID" is the line's own ID; the bill's ID comes through the
    // key column.
    return {QStringLiteral("Name"),         QStringLiteral("Unit"),
            QStringLiteral("NewID"),        QStringLiteral("Remark"),
            QStringLiteral("Image"),        QStringLiteral("Factory"),
            QStringLiteral("DColor"),       QStringLiteral("DSpec"),
            QStringLiteral("Amount"),       QStringLiteral("Price"),
            QStringLiteral("TotalPrice"),   QStringLiteral("Operator"),
            QStringLiteral("ID"),           k.keyColumn,
            QStringLiteral("NewProductID"), k.dateColumn,
            QStringLiteral("DepotName"),    partnerOf(kind).alias,
            QStringLiteral("EmployeeName")};
}

ListQuery BillSearchQuery(Connection &book, BillKind kind, BillListTab tab, const BillSearch &search)
{
    const BillListKeys keys = BillListGridKeys(kind);
    // Any tab other than ByBill is the by-product tab.
    const bool byBill = tab == BillListTab::ByBill;
    const QString base = byBill ? BillListBase(kind) : BillLineBase(kind);
    // On the by-product tab the search fields come from the lines key while the order comes from
    // the lineList key.
    const QString searchKey = byBill ? keys.bills : keys.lines;

    SearchOptions options;
    options.prefix = QStringLiteral("UT.");
    // The lines key also serves the bill windows' lines, whose fields the list lacks (Trademark): a
    // search field the list's statement does not give is left out.
    options.columns = byBill ? BillListFields(kind) : BillLineFields(kind);
    // The field list restricts the search to columns the wrapped statement really gives.
    const SearchCondition keyword = GetSeachWhere(book, searchKey, search.keyword, options);

    QStringList tests;
    QVariantList values;
    if (search.hasDates()) {
        // Stored dates are "yyyy-MM-dd HH:mm:ss" text: the days [from, to] are the text range
        // [from, the day after to), whatever the time of day.
        const QString date = QStringLiteral("UT.") + checkedName(billKindInfo(kind).dateColumn);
        // The same column fills both %1 markers, so the test is a half-open range on one column.
        tests << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(date);
        // For a to-day of the 5th this binds the 6th's text, so a bill at 23:59:59 on the 5th is
        // below the upper bound and still listed. The date values are appended before the keyword
        // values, in the same order as their tests.
        values << dayText(search.from) << dayText(search.to.addDays(1));
    }
    if (!keyword.isEmpty()) {
        tests << keyword.sql;
        values << keyword.values;
    }
    ListQuery list;
    list.sql = Wrapped.arg(base);
    // With no test the wrapper gets no WHERE at all and every row of the base is listed; two tests
    // are joined with AND in parentheses.
    if (tests.size() == 1)
        list.sql += QStringLiteral(" WHERE ") + tests.first();
    else if (tests.size() == 2)
        list.sql += QStringLiteral(" WHERE (") + tests.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    list.values = values;
    // The order key is the one of the grid the rows go to, which on the by-product tab is not the
    // key the search fields came from.
    list.order = orderOf(book, byBill ? keys.bills : keys.lineList, options.columns);
    return list;
}

ListQuery AllBillsQuery(Connection &book, BillKind kind)
{
    // No condition and no bound values: every bill of the kind that survives the base joins.
    return {Wrapped.arg(BillListBase(kind)),
            {},
            orderOf(book, BillListGridKeys(kind).bills, BillListFields(kind))};
}

ListQuery LinesOfBillQuery(Connection &book, BillKind kind, const QString &billNumber)
{
    // Matches the lines' bill reference column against the number, sorted by the key of the lines
    // grid below the bill list.
    return billRows(book, BillLineBase(kind), billKindInfo(kind).keyColumn, BillListGridKeys(kind).lines,
                    billNumber, BillLineFields(kind));
}

ListQuery BillOfLineQuery(Connection &book, BillKind kind, const QString &billNumber)
{
    // Here the number is compared with the header's ID, so it picks the one bill a line belongs
    // to.
    return billRows(book, BillListBase(kind), QStringLiteral("ID"), BillListGridKeys(kind).bills, billNumber,
                    BillListFields(kind));
}

} // namespace quorlin
