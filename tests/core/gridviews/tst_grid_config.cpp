// The grid configuration of the template book, and reading and writing it: every query a grid of a key
// shows has a row for each of its fields, the rows are well formed, and widths, positions and flags are
// written back as the grids and the column settings ask.
#include "book_fixture.h"
#include "data/schema.h"
#include "refusals.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_queries.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace quorlin;
using quorlin::test::BookFixture;

// Registers ColumnSettingsMode with the meta-type system so the data tables of settingsRows and
// setViewFlagForAll can hold it in a column and QFETCH can read it back.
Q_DECLARE_METATYPE(quorlin::ColumnSettingsMode)

namespace {

// The seventeen grid keys. onlyKnownKeys compares them, sorted, with the distinct TableName values
// of VIEWCFG and the VIEWNAME row count. gridPages compares them in this exact order with
// LoadGridPages, so the order matters here. A new key also needs at least one keyQueries entry, or
// everyRowIsAFieldOfItsKey fails on an empty field set.
const QStringList kGridKeys = {
    QStringLiteral("PRODUCT"),        QStringLiteral("DEPOTPRODUCT"),   QStringLiteral("PRODUCTTEMP"),
    QStringLiteral("STOCKPRODTEMP"),  QStringLiteral("SALEPRODTEMP"),   QStringLiteral("STOCKLIST"),
    QStringLiteral("SALELIST"),       QStringLiteral("STOCKPRODVIEW"),  QStringLiteral("SALEPRODVIEW"),
    QStringLiteral("SWITCHPRODTEMP"), QStringLiteral("DEPOTCHECKTEMP"), QStringLiteral("CLIENT"),
    QStringLiteral("PROVIDE"),        QStringLiteral("EMPLOYEE"),       QStringLiteral("DEPOT"),
    QStringLiteral("SYSUSER"),        QStringLiteral("XLOG"),
};

// The stock rows of stock on hand, as the stock window builds them (all depots, all products).
const char kStockList[] =
    " SELECT T2.DPID,T2.PID,T2.Name, T2.Image, T2.Factory,T2.Remark,T2.Trademark, T2.NewID, T2.OldID, "
    "T2.Unit,T2.SortView, T2.ID, T2.DSpec, T2.DColor, T2.AvgPrice, T2.SumAmount, T2.SumTotalPrice  FROM "
    "(SELECT P.* FROM PRODUCT AS P ) AS T1,( SELECT P.ID AS PID,P.Name, P.Image, P.Factory,P.Remark,"
    "P.Trademark, P.NewID, P.OldID, P.Unit,P.SortView, NP.ID, NP.DSpec, NP.DColor, XP.AvgPrice, "
    "XP.SumAmount, XP.SumTotalPrice,XP.DPID  FROM PRODUCT AS P, NEWPRODUCT AS NP, (SELECT DP.ID AS DPID,"
    "DP.NewProductID,SUM(DP.Amount) AS SumAmount,SUM(DP.Cost) AS AvgPrice, CASE WHEN SUM(DP.Amount)=0 "
    "THEN 0 ELSE SUM(DP.Amount)*SUM(DP.Cost) END AS SumTotalPrice FROM DEPOTPROD AS DP  GROUP BY "
    "DP.NewProductID,DP.ID) AS XP WHERE (((NP.ID)=XP.NewProductID) AND ((P.ID)=NP.ProductID))) AS T2 "
    "WHERE (T1.ID = T2.PID) ";

// Bill statement (B) and line statement (L) of the four bill lists.
const char kPurchaseBills[] =
    " SELECT S.ID,S.StockDate,S.DepotID,S.ProvideID,S.Due,S.Payment,S.Operator,S.StockBillID, S.Remark,"
    "S.IsSelect,S.EmployeeID,S.IsCheck, D.Name AS DepotName,P.PName AS ProvideName,E.Name AS EmployeeName "
    "FROM STOCK AS S, PROVIDE AS P, DEPOT AS D, EMPLOYEE AS E WHERE (((S.DepotID)=D.ID) And "
    "((S.ProvideID)=P.ID) And ((S.EmployeeID)=E.ID))";
// Same column list as kPurchaseBills, read from STOCKBACK instead of STOCK. The tests check field
// membership only, so the different parenthesising of the join conditions has no effect.
const char kPurchaseReturnBills[] =
    " SELECT S.ID,S.StockDate,S.DepotID,S.ProvideID,S.Due,S.Payment,S.Operator,S.StockBillID, S.Remark,"
    "S.IsSelect,S.EmployeeID,S.IsCheck, D.Name AS DepotName,P.PName AS ProvideName,E.Name AS EmployeeName "
    "FROM STOCKBACK AS S, PROVIDE AS P, DEPOT AS D, EMPLOYEE AS E WHERE ((S.DepotID=D.ID) And "
    "(S.ProvideID=P.ID) And (S.EmployeeID=E.ID))";
// The sale bills use SaleDate, ClientID and SaleBillID where the purchase bills use StockDate,
// ProvideID and StockBillID. The CLIENT name is aliased ClientName.
const char kSaleBills[] =
    " SELECT S.ID,S.SaleDate,S.DepotID,S.ClientID,S.Due,S.Payment,S.Operator,S.SaleBillID, S.Remark,"
    "S.IsSelect,S.EmployeeID,S.IsCheck, D.Name AS DepotName,C.Name AS ClientName,E.Name AS EmployeeName "
    "FROM SALE AS S, CLIENT AS C, DEPOT AS D, EMPLOYEE AS E WHERE ((S.DepotID=D.ID) And (S.ClientID=C.ID) "
    "And (S.EmployeeID=E.ID))";
// Same columns as kSaleBills, read from SALEBACK. SALELIST must therefore have rows covering both
// statements.
const char kSaleReturnBills[] =
    " SELECT S.ID,S.SaleDate,S.DepotID,S.ClientID,S.Due,S.Payment,S.Operator,S.SaleBillID, S.Remark,"
    "S.IsSelect,S.EmployeeID,S.IsCheck, D.Name AS DepotName,C.Name AS ClientName,E.Name AS EmployeeName "
    "FROM SALEBACK AS S, CLIENT AS C, DEPOT AS D, EMPLOYEE AS E WHERE ((S.DepotID=D.ID) And "
    "(S.ClientID=C.ID) And (S.EmployeeID=E.ID))";
// Purchase lines join seven tables. Each result column, such as StockID or ProvideName, must have
// a VIEWCFG row under every key that lists this statement (STOCKPRODTEMP and STOCKPRODVIEW).
const char kPurchaseLines[] =
    " SELECT P.Name,P.Unit,P.NewID,P.Remark,P.Factory,P.Image,NP.DColor,NP.DSpec, SP.Amount,SP.Price,"
    "SP.TotalPrice,SP.Operator,SP.ID,SP.StockID,SP.NewProductID,S.StockDate, D.Name AS DepotName,"
    "PR.PName AS ProvideName,E.Name AS EmployeeName FROM NEWPRODUCT AS NP,PRODUCT AS P,STOCKPROD AS SP,"
    "STOCK AS S, EMPLOYEE AS E,DEPOT AS D,PROVIDE AS PR WHERE ((SP.NewProductID =NP.ID) AND "
    "(NP.ProductID = P.ID) AND (S.ID = SP.StockID) AND (S.DepotID=D.ID) And (S.ProvideID=PR.ID) And "
    "(S.EmployeeID=E.ID) )";
// Like kPurchaseLines but with StockBackID in place of StockID, and Image before Factory. Column
// order does not matter because the tests compare names by membership.
const char kPurchaseReturnLines[] =
    " SELECT P.Name,P.Unit,P.NewID,P.Remark,P.Image,P.Factory,NP.DColor,NP.DSpec, SP.Amount,SP.Price,"
    "SP.TotalPrice,SP.Operator,SP.ID,SP.StockBackID,SP.NewProductID,S.StockDate, D.Name AS DepotName,"
    "PR.PName AS ProvideName,E.Name AS EmployeeName FROM NEWPRODUCT AS NP,PRODUCT AS P,STOCKPRODBACK AS SP,"
    "STOCKBACK AS S, EMPLOYEE AS E,DEPOT AS D,PROVIDE AS PR WHERE ((SP.NewProductID =NP.ID) AND "
    "(NP.ProductID = P.ID) AND (S.ID = SP.StockBackID) AND (S.DepotID=D.ID) And (S.ProvideID=PR.ID) And "
    "(S.EmployeeID=E.ID) )";
// Sale lines carry SaleID and ClientName. The statement is shared by SALEPRODTEMP and
// SALEPRODVIEW.
const char kSaleLines[] =
    " SELECT P.Name,P.Unit,P.NewID,P.Remark,P.Image,P.Factory,NP.DColor,NP.DSpec, SP.Amount,SP.Price,"
    "SP.TotalPrice,SP.Operator,SP.ID,SP.SaleID,SP.NewProductID, S.SaleDate, D.Name AS DepotName,"
    "C.Name AS ClientName,E.Name AS EmployeeName FROM NEWPRODUCT AS NP,PRODUCT AS P,SALEPROD AS SP,"
    "SALE AS S, EMPLOYEE AS E,DEPOT AS D,CLIENT AS C WHERE ((SP.NewProductID =NP.ID) AND "
    "(NP.ProductID = P.ID) AND (S.ID = SP.SaleID) AND (S.DepotID=D.ID) And (S.ClientID=C.ID) And "
    "(S.EmployeeID=E.ID) )";
// Customer return lines, keyed by SaleBackID. The statement is shared by the same two keys as
// kSaleLines.
const char kSaleReturnLines[] =
    " SELECT P.Name,P.Unit,P.NewID,P.Remark,P.Image,P.Factory,NP.DColor,NP.DSpec, SP.Amount,SP.Price,"
    "SP.TotalPrice,SP.Operator,SP.ID,SP.SaleBackID,SP.NewProductID,S.SaleDate, D.Name AS DepotName,"
    "C.Name AS ClientName,E.Name AS EmployeeName FROM NEWPRODUCT AS NP,PRODUCT AS P,SALEPRODBACK AS SP,"
    "SALEBACK AS S, EMPLOYEE AS E,DEPOT AS D,CLIENT AS C WHERE ((SP.NewProductID =NP.ID) AND "
    "(NP.ProductID = P.ID) AND (S.ID = SP.SaleBackID) AND (S.DepotID=D.ID) And (S.ClientID=C.ID) And "
    "(S.EmployeeID=E.ID) )";

// Every data set shown under a grid key, as the windows state their queries (values left out, Access
// iif, bracketed names and select-list alias reuse written portably). A key shared by several grids is listed
// once per data set.
struct KeyQuery
{
    // Grid key, one of kGridKeys. It repeats across entries when a key shows several data sets.
    const char *key;
    // Label of the data set. It forms part of the QTest row name, so it must stay distinct within
    // a key to keep the row names unique.
    const char *dataSet;
    // Statement whose result columns fieldsOf reads. The tests wrap it in a derived table to
    // append sort and search clauses.
    QString sql;
};

// Builds the list fresh on each call. It is called by the _data slots and by
// everyRowIsAFieldOfItsKey.
QList<KeyQuery> keyQueries()
{
    // Converted once because the stock statement is used twice: directly for DEPOTPRODUCT, and
    // substituted for %1 as the inner T3 table of the DEPOTCHECKTEMP count list.
    const QString stock = QString::fromUtf8(kStockList);
    return {
        {"PRODUCT", "product list", QStringLiteral("SELECT * FROM PRODUCT AS P ")},
        {"PRODUCT", "product list of a category",
         QStringLiteral(
             " SELECT P.IsSelect,P.ID,P.SortView,P.NewID,P.OldID,P.Name,P.SName,P.Unit,P.Spec, "
             "P.Price,P.MPrice,P.Trademark,P.Color,P.Image,P.Remark,P.MinAmount,P.Factory,P.Operator,"
             "P.IsDel FROM PRODUCT AS P,(SELECT PR.ProductID FROM PRODRECORD AS PR WHERE "
             "(PR.ProdSortID = 1) GROUP BY PR.ProductID) AS XP WHERE XP.ProductID = P.ID")},
        {"DEPOTPRODUCT", "stock on hand", stock},
        {"PRODUCTTEMP", "picked items",
         QStringLiteral("SELECT PRODTEMP.*, PRODUCT.Name, PRODUCT.Unit FROM PRODTEMP, PRODUCT WHERE "
                        "(((PRODTEMP.ProductID)=PRODUCT.ID))")},
        {"STOCKPRODTEMP", "bill window lines",
         QStringLiteral("SELECT SP.ID,SP.SID,SP.NewProductID,SP.Amount,SP.Price,SP.TotalPrice,SP.Operator, "
                        "NP.DColor,NP.DSpec,P.Name,P.Unit,P.NewID,P.Image,P.Trademark, P.Factory, P.Remark "
                        "FROM PRODVIEW AS SP, NEWPRODUCT AS NP, PRODUCT AS P WHERE "
                        "(((SP.NewProductID)=NP.ID) AND ((NP.ProductID)=P.ID))")},
        {"STOCKPRODTEMP", "purchase lines", QString::fromUtf8(kPurchaseLines)},
        {"STOCKPRODTEMP", "purchase return lines", QString::fromUtf8(kPurchaseReturnLines)},
        {"SALEPRODTEMP", "sale lines", QString::fromUtf8(kSaleLines)},
        {"SALEPRODTEMP", "customer return lines", QString::fromUtf8(kSaleReturnLines)},
        {"STOCKLIST", "purchase bills", QString::fromUtf8(kPurchaseBills)},
        {"STOCKLIST", "purchase return bills", QString::fromUtf8(kPurchaseReturnBills)},
        {"SALELIST", "sale bills", QString::fromUtf8(kSaleBills)},
        {"SALELIST", "customer return bills", QString::fromUtf8(kSaleReturnBills)},
        {"STOCKPRODVIEW", "purchase line list", QString::fromUtf8(kPurchaseLines)},
        {"STOCKPRODVIEW", "purchase return line list", QString::fromUtf8(kPurchaseReturnLines)},
        {"SALEPRODVIEW", "sale line list", QString::fromUtf8(kSaleLines)},
        {"SALEPRODVIEW", "customer return line list", QString::fromUtf8(kSaleReturnLines)},
        {"SWITCHPRODTEMP", "transfer lines",
         QStringLiteral(" SELECT SP.ID,SP.SwitchID,SP.NewProductID,SP.Amount,SP.Operator, NP.DColor,NP.DSpec,"
                        "P.Name,P.Unit,P.NewID,P.Image,P.Trademark, P.Factory, P.Remark FROM SWITCHPROD "
                        "AS SP, NEWPRODUCT AS NP, PRODUCT AS P WHERE (((SP.NewProductID)=NP.ID) AND "
                        "((NP.ProductID)=P.ID))")},
        {"DEPOTCHECKTEMP", "count list",
         QStringLiteral(
             " SELECT T3.DPID,T3.ID,T3.NewID,T3.Name,T3.Unit,T3.DSpec,T3.DColor,T3.AvgPrice,"
             "T3.SumAmount,T3.SumTotalPrice, T4.DCID,T4.CheckAmount,(T4.CheckAmount - T3.SumAmount) "
             "AS LoseAmount,((T4.CheckAmount - T3.SumAmount)*T3.AvgPrice) AS LoseMoney,"
             "(T4.CheckAmount*T3.AvgPrice) AS LoseTotalPrice FROM (%1) AS T3,(SELECT DC.ID AS DCID,"
             "DC.CheckAmount,DC.NewProductID FROM DEPOTCHECK AS DC  ) AS T4 WHERE "
             "(T4.NewProductID = T3.ID)")
             .arg(stock)},
        {"CLIENT", "clients", QStringLiteral("SELECT * FROM CLIENT")},
        {"PROVIDE", "suppliers", QStringLiteral("SELECT * FROM PROVIDE")},
        {"EMPLOYEE", "employees", QStringLiteral("SELECT * FROM EMPLOYEE")},
        {"DEPOT", "depots", QStringLiteral("SELECT * FROM DEPOT")},
        {"SYSUSER", "operators", QStringLiteral("SELECT * FROM SYSUSER")},
        {"XLOG", "operation log", QStringLiteral("SELECT * FROM XLOG")},
    };
}

// Runs the statement on the book and takes the field names of its result record. Each name passes
// through SchemaSpelling so it can be compared with the OldFieldName values of VIEWCFG. The result
// needs no rows, since only the record's field names are read.
QStringList fieldsOf(Connection &c, const QString &sql)
{
    QSqlQuery q = c.exec(sql);
    const QSqlRecord r = q.record();
    QStringList fields;
    // One entry per result column, in select-list order. A name selected twice would appear twice.
    for (int i = 0; i < r.count(); ++i)
        fields << SchemaSpelling(r.fieldName(i));
    return fields;
}

// Every VIEWCFG OldFieldName stored for the key, in ID order (creation order) rather than
// ViewTaxis order. No flag filter is applied, so switched-off and hidden rows are included. An
// unknown key gives an empty list.
QStringList rowFields(Connection &c, const QString &key)
{
    QStringList fields;
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT OldFieldName FROM VIEWCFG WHERE TableName = ? ORDER BY ID"), {key});
    while (q.next())
        fields << q.value(0).toString();
    return fields;
}

// The rows of a one-column select, joined by commas.
QString joined(Connection &c, const QString &sql)
{
    // Collects the first column of each row in the order the statement's ORDER BY gives. The tests
    // then compare the whole result as one string, such as "120,80,80". An empty result gives an
    // empty string.
    QStringList rows;
    QSqlQuery q = c.exec(sql);
    while (q.next())
        rows << q.value(0).toString();
    return rows.join(u',');
}

// Returns the first value of the first row as an int. QVariant::toInt gives 0 for a NULL or a
// value that does not convert.
int intOf(Connection &c, const QString &sql, const QVariantList &values = {})
{
    return c.scalar(sql, values).toInt();
}

} // namespace

// Each test function works on a fresh BookFixture made by init and dropped by cleanup, so writes
// made through makeKey, SetOrderField or the Save functions never reach the next test or data row.
class TestGridConfig : public QObject
{
    Q_OBJECT

private slots:
    // Called by QtTest before every test function and before every data row of a data-driven one.
    void init();
    // Called after every test function and data row, including failed ones.
    void cleanup();

    // The template rows.
    void everyQueryFieldHasARow_data();
    // Data-driven by key and statement, through everyQueryFieldHasARow_data.
    void everyQueryFieldHasARow();
    void everyFieldAUserPicksRuns_data();
    void everyFieldAUserPicksRuns();
    // Converse of everyQueryFieldHasARow: it checks rows against statements rather than statements
    // against rows.
    void everyRowIsAFieldOfItsKey_data();
    void everyRowIsAFieldOfItsKey();
    void keysAreWellFormed_data();
    void keysAreWellFormed();
    // Checks that VIEWCFG and VIEWNAME hold exactly the keys of kGridKeys.
    void onlyKnownKeys();
    void productCarriesItsDescriptionOnly();

    // Reading.
    void loadGridConfigOrderAndSwitchedOff();
    void unknownKeyHasNoRows();
    void columnFlags_data();
    void columnFlags();
    void columnWidth_data();
    void columnWidth();
    void footer_data();
    void footer();
    void isFieldHidden_data();
    void isFieldHidden();
    void fieldAliases();

    // Writing.
    void saveColumnWidths();
    void saveColumnPositions();
    void failedLayoutWriteChangesNothing();
    void settingsRows_data();
    void settingsRows();
    void setViewFlagForAll_data();
    void setViewFlagForAll();
    void setViewFlag();
    void gridPages();

private:
    // Reference into the current fixture. It is valid only between init and cleanup.
    Connection &book() { return m_fx->book(); }
    // A key "T" with fields given as "field:flags", flags one letter each: d IsDisplay, h IsHide,
    // x IsHideDisplay, s IsSeach, v IsSeachView, a IsAgain, w IsAgainView. Rows are made in list order
    // with ViewTaxis = `taxis` or, when empty, the list position.
    QList<int> makeKey(const QStringList &fields, const QList<int> &taxis = {});

    // Owned fixture. It is replaced for each test so every test starts from the template book.
    std::unique_ptr<BookFixture> m_fx;
};

void TestGridConfig::init()
{
    // A fixture that failed to open or build the book reports why through error(), and the test
    // stops at the QVERIFY2.
    m_fx = std::make_unique<BookFixture>();
    QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
}

void TestGridConfig::cleanup()
{
    // Destroys the fixture and its book connection before the next init makes a new one.
    m_fx.reset();
}

// Inserts one VIEWCFG row per entry under TableName 'T' and returns the new IDs in list order.
// When `taxis` is given it must hold at least as many values as `fields`.
QList<int> TestGridConfig::makeKey(const QStringList &fields, const QList<int> &taxis)
{
    QList<int> ids;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Text before the first colon is the field name. "B:h" gives "B", and "A" without a colon
        // gives "A".
        const QString name = fields.at(i).section(u':', 0, 0);
        // Everything after the first colon. For an entry without a colon this is empty, so no flag
        // is set.
        const QString flags = fields.at(i).section(u':', 1);
        // Returns 1 or 0 so the integer flag columns receive 0/1. Letters outside the documented
        // set are ignored.
        auto has = [&](char c) { return flags.contains(QLatin1Char(c)) ? 1 : 0; };
        // Every row gets DisplayWidth 80, DisplayFormat 0 and ValueType 1, and the name followed
        // by "名" as both display names. For example, "A" gets the caption "A名", which
        // loadGridConfigOrderAndSwitchedOff checks.
        ids << book()
                   .insertReturningKey(
                       QStringLiteral(
                           "INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayName, "
                           "DefaultDisplayName, DisplayWidth, DisplayFormat, ValueType, ViewTaxis, "
                           "IsDisplay, IsHide, IsHideDisplay, IsSeach, IsSeachView, IsAgain, "
                           "IsAgainView) VALUES ('T', ?, ?, ?, 80, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {name, name + QStringLiteral("名"), name + QStringLiteral("名"),
                        taxis.isEmpty() ? int(i) : taxis.at(i), has('d'), has('h'), has('x'), has('s'),
                        has('v'), has('a'), has('w')})
                   .toInt();
    }
    // IDs come from insertReturningKey. setViewFlag and loadGridConfigOrderAndSwitchedOff use them
    // to address single rows.
    return ids;
}

// --- The template rows -------------------------------------------------------------------------------

void TestGridConfig::everyQueryFieldHasARow_data()
{
    // Rows carry the key as a QString and the statement, one per keyQueries entry.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sql");
    // Row names join key and data set, for example "STOCKPRODTEMP purchase lines".
    for (const KeyQuery &q : keyQueries())
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(q.key), QLatin1String(q.dataSet))))
            << QString::fromLatin1(q.key) << q.sql;
}

// Checks that each column a window's statement returns has a configuration row, and that the sort
// and search clauses built from those rows run on the statement.
void TestGridConfig::everyQueryFieldHasARow()
{
    QFETCH(QString, key);
    QFETCH(QString, sql);

    // The names are spelled as SchemaSpelling gives them, which is the spelling rowFields compares
    // against.
    const QStringList fields = fieldsOf(book(), sql);
    // Every statement listed has at least four columns, so a row failing this check means the
    // statement's column list has changed.
    QVERIFY(fields.size() >= 4);
    // Includes switched-off rows, since rowFields applies no flag filter.
    const QStringList rows = rowFields(book(), key);
    for (const QString &field : fields)
        QVERIFY2(rows.contains(field), qPrintable(key + QLatin1Char(' ') + field));

    // What the windows append to the query runs on it: the sort clause and the keyword search.
    const QString wrapped = QStringLiteral("SELECT * FROM (%1) AS UT").arg(sql);
    // Only executing the built ORDER BY is checked. A clause naming a column the statement lacks
    // would make exec fail.
    book().exec(wrapped + GetOrderBySQL(book(), key, QStringLiteral("UT.")));
    // The term holds an apostrophe and a percent sign, so quoting and LIKE handling are exercised
    // by the statement run below.
    const SearchCondition c =
        GetSeachWhere(book(), key, QStringLiteral("O'Brien 100%"), {1, QStringLiteral("UT.")});
    // The template marks at least one field of each key for search, so the condition must not come
    // back empty.
    QVERIFY(!c.isEmpty());
    // NoMatchCondition would mean no row of the key was usable for the search, which would not
    // exercise the statement.
    QVERIFY2(c.sql != QLatin1String(NoMatchCondition), qPrintable(key));
    // The term travels as bound values beside c.sql, so it is never pasted into the statement.
    book().exec(wrapped + QStringLiteral(" WHERE ") + c.sql, c.values);
}

void TestGridConfig::everyFieldAUserPicksRuns_data()
{
    // Same rows as everyQueryFieldHasARow: one per key and data set.
    everyQueryFieldHasARow_data();
}

// The user may sort by any field of the sort menu and tick any field for the search: each of them runs
// on every statement of the key, whatever type the field's column has in the book.
void TestGridConfig::everyFieldAUserPicksRuns()
{
    QFETCH(QString, key);
    QFETCH(QString, sql);

    // Columns read from the unwrapped statement are passed to GetOrderBySQL and GetSeachWhere as
    // the fields the wrapped statement really has.
    const QString wrapped = QStringLiteral("SELECT * FROM (%1) AS UT").arg(sql);
    const QStringList columns = fieldsOf(book(), sql);
    // A DbError from exec becomes a test failure that names the step and carries the driver's
    // text.
    const auto runs = [&](const QString &statement, const QVariantList &values, const QString &what) {
        try {
            book().exec(statement, values);
        } catch (const DbError &e) {
            // QFAIL returns only from this lambda, which is why the loop below checks
            // currentTestFailed itself.
            QFAIL(qPrintable(what + QStringLiteral(": ") + e.driverText()));
        }
    };
    // Each menu entry in turn becomes the key's sort field in the book. The fixture is rebuilt per
    // data row, so these changes do not leak.
    for (const OrderMenuItem &item : FillOrderMenu(book(), key)) {
        QVERIFY(SetOrderField(book(), key, item.id));
        runs(wrapped + GetOrderBySQL(book(), key, QStringLiteral("UT."), columns), {},
             QStringLiteral("sorted by ") + item.fieldName);
        // Stops after the first failing sort, so later entries do not pile further failures onto
        // the same row.
        if (QTest::currentTestFailed())
            return;
    }
    // Marks every row of the key for search so that each field enters the condition, not only
    // those the template marks.
    SetViewFlagForAll(book(), key, ViewFlag::Seach, true);
    // The same term "12" is searched under the Text and the Money value types, so the condition is
    // built and run for both.
    for (const int valueType : {ValueType::Text, ValueType::Money}) {
        const SearchCondition c =
            GetSeachWhere(book(), key, QStringLiteral("12"), {valueType, QStringLiteral("UT."), {}, columns});
        // When the sentinel comes back there is no clause to run, so that value type is skipped.
        if (c.sql != QLatin1String(NoMatchCondition))
            runs(wrapped + QStringLiteral(" WHERE ") + c.sql, c.values,
                 QStringLiteral("searched for %1 as value type %2").arg(c.sql).arg(valueType));
    }
}

// One row per key of kGridKeys, named by the key.
void TestGridConfig::everyRowIsAFieldOfItsKey_data()
{
    QTest::addColumn<QString>("key");
    for (const QString &key : kGridKeys)
        QTest::newRow(qPrintable(key)) << key;
}

// Every VIEWCFG row of a key must name a column returned by at least one statement listed for that
// key.
void TestGridConfig::everyRowIsAFieldOfItsKey()
{
    QFETCH(QString, key);

    // Union over all data sets of the key. A row need only match one of them; for example, StockID
    // and StockBackID each appear in one of STOCKPRODTEMP's three statements.
    QSet<QString> fields;
    for (const KeyQuery &q : keyQueries()) {
        if (key == QLatin1String(q.key)) {
            for (const QString &f : fieldsOf(book(), q.sql))
                fields.insert(f);
        }
    }
    // An empty set means keyQueries lists no statement for the key, which would let every row pass
    // unchecked.
    QVERIFY(!fields.isEmpty());
    for (const QString &row : rowFields(book(), key))
        QVERIFY2(fields.contains(row), qPrintable(key + QLatin1Char(' ') + row));
}

void TestGridConfig::keysAreWellFormed_data()
{
    // Same per-key rows as everyRowIsAFieldOfItsKey.
    everyRowIsAFieldOfItsKey_data();
}

void TestGridConfig::keysAreWellFormed()
{
    QFETCH(QString, key);

    // One page name, used by the settings, which join the rows to it.
    QCOMPARE(intOf(book(), QStringLiteral("SELECT COUNT(*) FROM VIEWNAME WHERE Name = ?"), {key}), 1);
    // The page name must exist for every key in kGridKeys.
    QVERIFY(!GridPageName(book(), key).isEmpty());
    // As delivered, the user-editable NewName still equals DefaultName.
    QCOMPARE(intOf(book(),
                   QStringLiteral("SELECT COUNT(*) FROM VIEWNAME WHERE Name = ? AND NewName = DefaultName"),
                   {key}),
             1);

    // LoadAllFieldConfigs includes switched-off rows, unlike LoadGridConfig.
    const QList<FieldConfig> rows = LoadAllFieldConfigs(book(), key);
    QVERIFY(!rows.isEmpty());
    // Equal sizes mean no template row has IsHide set.
    QCOMPARE(LoadGridConfig(book(), key).size(), rows.size()); // nothing switched off as delivered

    int orders = 0;
    int searched = 0;
    int keyColumns = 0;
    // Collects names already seen so a second row with the same OldFieldName fails the check.
    QSet<QString> names;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FieldConfig &f = rows.at(i);
        // Message of the form "key field" for the checks below.
        const QByteArray what = (key + QLatin1Char(' ') + f.oldFieldName).toUtf8();
        QVERIFY2(!names.contains(f.oldFieldName), what.constData());
        names.insert(f.oldFieldName);
        // checkedName must return the name unchanged, so every template field name passes it as it
        // stands.
        QCOMPARE(checkedName(f.oldFieldName), f.oldFieldName);
        QVERIFY2(!f.displayName.trimmed().isEmpty(), what.constData());
        QCOMPARE(f.defaultDisplayName, f.displayName);
        // Template positions are exactly 0, 1, 2, … in the order LoadAllFieldConfigs returns the
        // rows.
        QCOMPARE(f.viewTaxis, int(i));
        // No stored width is below the minimum, so columnWidth never has to raise a template
        // width.
        QVERIFY2(f.displayWidth >= MinColumnWidth, what.constData());
        QVERIFY2(!f.isHide, what.constData());
        // Counts rows flagged as the sort field. Exactly one is required below.
        orders += f.isOrder ? 1 : 0;
        if (f.isSeach) {
            ++searched;
            // The windows search text fields: a searched field must be one.
            QCOMPARE(f.valueType, ValueType::Text);
            QVERIFY2(!f.isSeachView && !f.isHideDisplay, what.constData());
        }
        // Each key has exactly one key column, checked after the loop.
        if (f.isKey())
            ++keyColumns;
        // Footers: counts on a text column, sums on quantities and money.
        if (f.isFooter) {
            QVERIFY2(f.footerKind() == FooterKind::Count || f.footerKind() == FooterKind::Sum,
                     what.constData());
            // Each footer carries its own format string.
            QVERIFY(!f.fFormat.isEmpty());
            if (f.footerKind() == FooterKind::Sum)
                QVERIFY2(f.isNumeric() && (f.displayFormat == DisplayFormat::Number || f.isMoney()),
                         what.constData());
        }
        // Kinds agree: quantities are numbers (as the upgrade sets Amount), money is money.
        if (f.displayFormat == DisplayFormat::Number)
            QCOMPARE(f.valueType, ValueType::Quantity);
        // Money display implies the Money value type; together with the check above, no row mixes
        // quantity and money kinds.
        if (f.isMoney())
            QCOMPARE(f.valueType, ValueType::Money);
        // Amount is checked by name, apart from the general rule, because it must be a quantity
        // wherever it appears.
        if (f.oldFieldName == u"Amount")
            QVERIFY(f.displayFormat == DisplayFormat::Number && f.valueType == ValueType::Quantity);
        // Pictures, flags and numbers are never offered for the text search.
        if (f.isPicture() || f.displayFormat == DisplayFormat::CheckBox || f.isNumeric())
            QVERIFY2(f.isSeachView, what.constData());
        // Bill lines are never edited in place through the configuration.
        if (key.contains(QLatin1String("PROD")) && key != u"PRODUCT")
            QVERIFY2(!f.isModify, what.constData());
    }
    // Exactly one sort field per key, matching the single checked entry in the sort menu below.
    QCOMPARE(orders, 1);
    QVERIFY(searched >= 1);
    QCOMPARE(keyColumns, 1);

    // Every key shows a count of its rows in the footer of a visible column.
    const int counted = int(std::count_if(rows.cbegin(), rows.cend(), [](const FieldConfig &f) {
        // A Count footer on a column that is bound but not visible (isHideDisplay) does not count
        // here.
        return f.footerKind() == FooterKind::Count && f.isVisible();
    }));
    QCOMPARE(counted, 1);

    // The sort field is offered in the sort menu and checked there.
    const QList<OrderMenuItem> menu = FillOrderMenu(book(), key);
    // FillOrderMenu marks exactly one entry as checked: the key's sort field.
    QCOMPARE(int(std::count_if(menu.cbegin(), menu.cend(), [](const OrderMenuItem &i) { return i.checked; })),
             1);
}

void TestGridConfig::onlyKnownKeys()
{
    // DISTINCT gives no defined order, hence the sort before comparing.
    QSqlQuery q = book().exec(QStringLiteral("SELECT DISTINCT TableName FROM VIEWCFG"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    keys.sort();
    // Sorted copy, because kGridKeys keeps the page order that gridPages relies on.
    QStringList expected = kGridKeys;
    expected.sort();
    QCOMPARE(keys, expected);
    // Exactly one VIEWNAME row per key, with no extra pages.
    QCOMPARE(intOf(book(), QStringLiteral("SELECT COUNT(*) FROM VIEWNAME")), kGridKeys.size());
}

// Checks which PRODUCT fields add-similar carries over by default (IsAgain set) and which it
// merely offers.
void TestGridConfig::productCarriesItsDescriptionOnly()
{
    QStringList carried;
    QStringList offered;
    // The rows of the add-similar settings list. offered collects all of them; carried collects
    // those whose IsAgain flag is set.
    for (const FieldConfig &f : LoadSettingsRows(book(), QStringLiteral("PRODUCT"), ViewFlag::Again)) {
        offered << f.oldFieldName;
        if (f.isAgain)
            carried << f.oldFieldName;
    }
    // Sorted so the comparison does not depend on row order.
    carried.sort();
    QCOMPARE(carried,
             (QStringList{"Color", "Factory", "MPrice", "Price", "SortView", "Spec", "Trademark", "Unit"}));
    // The fields the product dialog edits are offered, so a number, name or picture can be carried only
    // when the user asks; the key never.
    for (const char *f : {"NewID", "Name", "Image", "OldID", "Remark", "MinAmount"})
        QVERIFY2(offered.contains(QLatin1String(f)), f);
    // The key field ID is never offered for add-similar.
    QVERIFY(!offered.contains(QStringLiteral("ID")));
}

// --- Reading -----------------------------------------------------------------------------------------

void TestGridConfig::loadGridConfigOrderAndSwitchedOff()
{
    // Positions 2, 0, 1, 0: equal positions keep the order the rows were made.
    const QList<int> ids = makeKey({"A", "B:h", "C:d", "D:x"}, {2, 0, 1, 0});
    // Trace: A at position 2, B (switched off) at 0, C at 1, D at 0. Sorting gives B, D, C, A.
    // LoadGridConfig drops B because of IsHide, leaving D, C, A.
    QList<FieldConfig> rows = LoadGridConfig(book(), QStringLiteral("T"));
    QStringList names;
    for (const FieldConfig &f : rows)
        names << f.oldFieldName;
    QCOMPARE(names, (QStringList{"D", "C", "A"}));
    // The first row loaded is D, the fourth made, so its id is the fourth returned ID.
    QCOMPARE(rows.at(0).id, ids.at(3));
    // IsHideDisplay keeps the column bound to the data but not visible.
    QVERIFY(rows.at(0).isHideDisplay && rows.at(0).hasColumn() && !rows.at(0).isVisible());
    // IsDisplay (hidden by the user) removes the column, yet the row still loads.
    QVERIFY(rows.at(1).isDisplay && !rows.at(1).hasColumn());
    // Captions come from the row as makeKey wrote them.
    QCOMPARE(rows.at(2).displayName, QStringLiteral("A名"));
    QCOMPARE(rows.at(2).tableName, QStringLiteral("T"));

    names.clear();
    // Switched-off rows included: B comes first, ahead of D at the same position 0, because B was
    // made earlier.
    for (const FieldConfig &f : LoadAllFieldConfigs(book(), QStringLiteral("T")))
        names << f.oldFieldName;
    QCOMPARE(names, (QStringList{"B", "D", "C", "A"}));
}

void TestGridConfig::unknownKeyHasNoRows()
{
    // An unknown key reads as empty from every reader, with no error.
    QVERIFY(LoadGridConfig(book(), QStringLiteral("NOSUCHKEY")).isEmpty());
    QVERIFY(LoadFieldAliases(book(), QStringLiteral("NOSUCHKEY")).fields.isEmpty());
    // A field of an unknown key is not hidden.
    QVERIFY(!IsFieldHidden(book(), QStringLiteral("NOSUCHKEY"), QStringLiteral("Name")));
    // An unknown key has an empty page name. keysAreWellFormed relies on a non-empty name meaning
    // the key exists.
    QVERIFY(GridPageName(book(), QStringLiteral("NOSUCHKEY")).isEmpty());
}

void TestGridConfig::columnFlags_data()
{
    // Rule shown by the rows: hasColumn only when neither isDisplay nor isHide is set; isVisible
    // only when none of the three flags is set.
    QTest::addColumn<bool>("isDisplay");
    QTest::addColumn<bool>("isHide");
    QTest::addColumn<bool>("isHideDisplay");
    QTest::addColumn<bool>("hasColumn");
    QTest::addColumn<bool>("visible");

    QTest::newRow("shown") << false << false << false << true << true;
    QTest::newRow("hidden by the user") << true << false << false << false << false;
    QTest::newRow("switched off") << false << true << false << false << false;
    // The only combination that keeps a column without showing it.
    QTest::newRow("hidden display: bound, not seen") << false << false << true << true << false;
    QTest::newRow("hidden display and hidden by the user") << true << false << true << false << false;
    QTest::newRow("hidden display and switched off") << false << true << true << false << false;
}

void TestGridConfig::columnFlags()
{
    QFETCH(bool, isDisplay);
    QFETCH(bool, isHide);
    QFETCH(bool, isHideDisplay);
    QFETCH(bool, hasColumn);
    QFETCH(bool, visible);

    // A default FieldConfig with just the three flags set, so nothing else affects the result.
    FieldConfig f;
    f.isDisplay = isDisplay;
    f.isHide = isHide;
    f.isHideDisplay = isHideDisplay;
    QCOMPARE(f.hasColumn(), hasColumn);
    QCOMPARE(f.isVisible(), visible);
}

void TestGridConfig::columnWidth_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("width");

    // columnWidth raises anything below 40 to 40 and keeps larger values. 0, 39 and -5 give 40; 41
    // and 360 are kept.
    QTest::newRow("0") << 0 << 40;
    QTest::newRow("39") << 39 << 40;
    QTest::newRow("40") << 40 << 40;
    QTest::newRow("41") << 41 << 41;
    QTest::newRow("negative") << -5 << 40;
    QTest::newRow("wide") << 360 << 360;
}

void TestGridConfig::columnWidth()
{
    QFETCH(int, stored);
    QFETCH(int, width);

    // Read from a row, as the grid does.
    book().exec(QStringLiteral("INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayName, DisplayWidth) "
                               "VALUES ('T', 'A', 'a', ?)"),
                {stored});
    // Only TableName, OldFieldName, DisplayName and DisplayWidth are given. The row still loads,
    // so the table's defaults for the flags do not switch it off.
    const QList<FieldConfig> rows = LoadGridConfig(book(), QStringLiteral("T"));
    QCOMPARE(rows.size(), 1);
    // displayWidth keeps the stored value as it is, even negative; only columnWidth applies the
    // minimum.
    QCOMPARE(rows.first().displayWidth, stored);
    QCOMPARE(rows.first().columnWidth(), width);
}

void TestGridConfig::footer_data()
{
    QTest::addColumn<bool>("isFooter");
    QTest::addColumn<int>("fKind");
    QTest::addColumn<int>("displayFormat");
    QTest::addColumn<QString>("fFormat");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");

    // Default money format passed to footerFormat. The rows below expect it back for money
    // columns.
    const QString money = QStringLiteral("￥,0.00;￥-,0.00");
    // The rows pair fKind 1 with Sum, 2 with Minimum, 3 with Maximum, 4 with Count and 5 with
    // Average; 7 gives None. With displayFormat 5, the stored "￥,0.00" is replaced by the default
    // format.
    QTest::newRow("sum of money uses the money format")
        << true << 1 << 5 << QStringLiteral("￥,0.00") << int(FooterKind::Sum) << money;
    // An empty stored format stays empty even for money, so the default is used only when the row
    // has a format of its own.
    QTest::newRow("money without a format shows none")
        << true << 1 << 5 << QString() << int(FooterKind::Sum) << QString();
    QTest::newRow("sum of quantities")
        << true << 1 << 4 << QStringLiteral("0.00") << int(FooterKind::Sum) << QStringLiteral("0.00");
    // A Count footer keeps its stored text unchanged.
    QTest::newRow("count") << true << 4 << 0 << QStringLiteral("共0条") << int(FooterKind::Count)
                           << QStringLiteral("共0条");
    QTest::newRow("minimum") << true << 2 << 4 << QString() << int(FooterKind::Minimum) << QString();
    QTest::newRow("maximum") << true << 3 << 4 << QString() << int(FooterKind::Maximum) << QString();
    QTest::newRow("average") << true << 5 << 4 << QString() << int(FooterKind::Average) << QString();
    QTest::newRow("unknown kind") << true << 7 << 4 << QStringLiteral("0.00") << int(FooterKind::None)
                                  << QStringLiteral("0.00");
    // footerKind is None without isFooter, yet footerFormat still returns the money format. The
    // format depends only on displayFormat and fFormat.
    QTest::newRow("no footer") << false << 1 << 5 << QStringLiteral("￥,0.00") << int(FooterKind::None)
                               << money;
}

void TestGridConfig::footer()
{
    QFETCH(bool, isFooter);
    QFETCH(int, fKind);
    QFETCH(int, displayFormat);
    QFETCH(QString, fFormat);
    QFETCH(int, kind);
    QFETCH(QString, format);

    FieldConfig f;
    f.isFooter = isFooter;
    f.fKind = fKind;
    f.displayFormat = displayFormat;
    f.fFormat = fFormat;
    // The kind is derived from isFooter and fKind only.
    QCOMPARE(int(f.footerKind()), kind);
    // The same default money format is passed for every row.
    QCOMPARE(f.footerFormat(QStringLiteral("￥,0.00;￥-,0.00")), format);
}

void TestGridConfig::isFieldHidden_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("hidden");

    // Only IsHide (switched off) makes IsFieldHidden true. Matching ignores letter case, and a
    // field without a row is not hidden.
    QTest::newRow("switched off") << QStringLiteral("B") << true;
    QTest::newRow("letter case ignored") << QStringLiteral("b") << true;
    QTest::newRow("hidden by the user only") << QStringLiteral("C") << false;
    QTest::newRow("hidden display only") << QStringLiteral("D") << false;
    QTest::newRow("shown") << QStringLiteral("A") << false;
    QTest::newRow("no row") << QStringLiteral("Z") << false;
}

void TestGridConfig::isFieldHidden()
{
    QFETCH(QString, field);
    QFETCH(bool, hidden);

    // Rows A, B switched off, C hidden by the user, D hidden display.
    makeKey({"A", "B:h", "C:d", "D:x"});
    QCOMPARE(IsFieldHidden(book(), QStringLiteral("T"), field), hidden);
}

void TestGridConfig::fieldAliases()
{
    // Hidden rows count too.
    makeKey({"NewID", "Name:h", "Unit:x"});
    // Gives Unit a two-character caption so labelFor's padding can be checked.
    book().exec(QStringLiteral(
        "UPDATE VIEWCFG SET DisplayName = '单位' WHERE TableName = 'T' AND OldFieldName = 'Unit'"));
    // The switched-off Name and the hidden-display Unit are both included.
    const FieldAliases a = LoadFieldAliases(book(), QStringLiteral("T"));
    QCOMPARE(a.fields, (QStringList{"NewID", "Name", "Unit"}));
    QCOMPARE(a.captions, (QStringList{"NewID名", "Name名", "单位"}));
    // Lookup ignores letter case but keeps the caller's spelling on the left ("name=Name名"). A
    // field without a row maps to itself ("Price=Price").
    QCOMPARE(a.aliasLines({"Unit", "name", "Price"}),
             (QStringList{"Unit=单位", "name=Name名", "Price=Price"}));
    // Dialog labels are justified; a field without a row has no label.
    QCOMPARE(a.labelFor(QStringLiteral("unit")), QStringLiteral("单\u3000\u3000位"));
    // No row for Price, so the label is empty rather than the field name.
    QCOMPARE(a.labelFor(QStringLiteral("Price")), QString());

    // The template's product captions are those printed for products.
    const FieldAliases product = LoadFieldAliases(book(), QStringLiteral("PRODUCT"));
    // These captions come from the delivered template rows, not from makeKey.
    QCOMPARE(product.aliasLines({"NewID", "Name", "SortView", "Price", "MPrice", "MinAmount", "IsDel"}),
             (QStringList{"NewID=商品编号", "Name=商品名称", "SortView=商品类别", "Price=单价",
                          "MPrice=市场价", "MinAmount=最低库存", "IsDel=是否禁用"}));
    const FieldAliases stock = LoadFieldAliases(book(), QStringLiteral("DEPOTPRODUCT"));
    // DPID's caption equals its field name, so its alias line repeats it.
    QCOMPARE(stock.aliasLines({"DPID", "Name", "AvgPrice", "SumAmount", "SumTotalPrice"}),
             (QStringList{"DPID=DPID", "Name=名称", "AvgPrice=成本价", "SumAmount=库存数量",
                          "SumTotalPrice=总价"}));
}

// --- Writing -----------------------------------------------------------------------------------------

void TestGridConfig::saveColumnWidths()
{
    // All three rows start at width 80, in ID order A, B, C.
    makeKey({"A", "B:d", "C:x"});
    const QString widths =
        QStringLiteral("SELECT DisplayWidth FROM VIEWCFG WHERE TableName = 'T' ORDER BY ID");

    // "a" matches row A, showing the single-column save ignores letter case.
    QVERIFY(SaveColumnWidth(book(), QStringLiteral("T"), QStringLiteral("a"), 120));
    QCOMPARE(joined(book(), widths), QStringLiteral("120,80,80"));

    // Every column of the grid, hidden ones included; the added key column has no row; the row of a
    // column not in the grid keeps its width.
    QVERIFY(SaveColumnWidths(book(), QStringLiteral("T"), {{"A", 30}, {"C", 0}, {"ID", 55}}));
    QCOMPARE(joined(book(), widths), QStringLiteral("30,80,0"));
    // Read back, the narrow widths give 40-pixel columns.
    for (const FieldConfig &f : LoadGridConfig(book(), QStringLiteral("T")))
        QCOMPARE(f.columnWidth(), f.oldFieldName == u"B" ? 80 : 40);

    // Other keys are not touched.
    QCOMPARE(intOf(book(), QStringLiteral(
                               "SELECT COUNT(*) FROM VIEWCFG WHERE TableName <> 'T' AND DisplayWidth = 30")),
             0);
}

void TestGridConfig::saveColumnPositions()
{
    // Rows start at positions A=0, B=1, C=2, D=3.
    makeKey({"A", "B", "C:d", "D:x"});
    // The user hid C; the grid now shows D, B, A (the hidden key column counts).
    QVERIFY(SaveColumnPositions(book(), QStringLiteral("T"), {"D", "b", "A", "ID"}));
    const QString order = QStringLiteral("SELECT OldFieldName || '=' || ViewTaxis FROM VIEWCFG WHERE "
                                         "TableName = 'T' ORDER BY ID");
    QCOMPARE(joined(book(), order), QStringLiteral("A=2,B=1,C=2,D=0"));

    // Equal positions are possible and keep the order the rows were made.
    QStringList names;
    // Trace: D0, B1, then A and C both at 2. A was made first, so it comes before C.
    for (const FieldConfig &f : LoadGridConfig(book(), QStringLiteral("T")))
        names << f.oldFieldName;
    QCOMPARE(names, (QStringList{"D", "B", "A", "C"}));
}

void TestGridConfig::failedLayoutWriteChangesNothing()
{
    // Three rows at positions 0, 1, 2, all of width 80.
    makeKey({"A", "B", "C"});
    // Makes any update of row C fail from inside the book, after updates of A or B in the same
    // call may already have run.
    test::RefuseWrites(book(), QStringLiteral("refuse_c"), QStringLiteral("BEFORE UPDATE"),
                       QStringLiteral("VIEWCFG"), QStringLiteral("NEW.OldFieldName = 'C'"));
    const QString snapshot = QStringLiteral("SELECT ViewTaxis || '/' || DisplayWidth FROM VIEWCFG WHERE "
                                            "TableName = 'T' ORDER BY ID");
    // Position and width of each row before the failing writes.
    const QString before = joined(book(), snapshot);

    // Each save reports the failure by returning false rather than throwing.
    QVERIFY(!SaveColumnPositions(book(), QStringLiteral("T"), {"B", "A", "C"}));
    QVERIFY(!SaveColumnWidths(book(), QStringLiteral("T"), {{"A", 10}, {"C", 10}}));
    QVERIFY(!SaveColumnWidth(book(), QStringLiteral("T"), QStringLiteral("C"), 10));
    // Rows A and B are unchanged too, so a failed multi-row save leaves no partial write behind.
    QCOMPARE(joined(book(), snapshot), before);
    // No transaction is left open after the failures.
    QCOMPARE(book().transactionDepth(), 0);
}

void TestGridConfig::settingsRows_data()
{
    // Flag meanings for these rows follow makeKey's letters: h IsHide, x IsHideDisplay, v
    // IsSeachView, w IsAgainView, d IsDisplay.
    QTest::addColumn<ColumnSettingsMode>("mode");
    QTest::addColumn<QStringList>("fields");

    // A shown; B switched off; C hidden display; D not offered for search; E not offered for add-similar;
    // F hidden by the user.
    QTest::newRow("1 表格设置") << ColumnSettingsMode::Grid << QStringList{"A", "D", "E", "F"};
    // Search settings also leave out D, which is not offered for search.
    QTest::newRow("2 查找设置") << ColumnSettingsMode::Search << QStringList{"A", "E", "F"};
    // Add-similar settings leave out only E. Switched-off and hidden-display rows are still
    // offered there.
    QTest::newRow("3 添加类似设置") << ColumnSettingsMode::AddSimilar << QStringList{"A", "B", "C", "D", "F"};
}

void TestGridConfig::settingsRows()
{
    QFETCH(ColumnSettingsMode, mode);
    QFETCH(QStringList, fields);

    // Rows A to F in position order 0 to 5, which is the order the lists are expected in.
    makeKey({"A", "B:h", "C:x", "D:v", "E:w", "F:d"});
    QStringList names;
    // ViewFlagOfMode maps each settings mode to the flag whose rows LoadSettingsRows lists.
    for (const FieldConfig &f : LoadSettingsRows(book(), QStringLiteral("T"), ViewFlagOfMode(mode)))
        names << f.oldFieldName;
    QCOMPARE(names, fields);
}

void TestGridConfig::setViewFlagForAll_data()
{
    QTest::addColumn<ColumnSettingsMode>("mode");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    // Rows A, B (switched off), C (hidden display: left alone), D (not offered for search or add-similar).
    QTest::newRow("全选 in mode 1 hides every offered column")
        << ColumnSettingsMode::Grid << true << QStringLiteral("IsDisplay")
        << QStringLiteral("A=1,B=1,C=0,D=1");
    QTest::newRow("清空 in mode 1") << ColumnSettingsMode::Grid << false << QStringLiteral("IsDisplay")
                                    << QStringLiteral("A=0,B=0,C=1,D=0");
    QTest::newRow("全选 in mode 2") << ColumnSettingsMode::Search << true << QStringLiteral("IsSeach")
                                    << QStringLiteral("A=1,B=1,C=0,D=1");
    QTest::newRow("清空 in mode 2 leaves no search field")
        << ColumnSettingsMode::Search << false << QStringLiteral("IsSeach")
        << QStringLiteral("A=0,B=0,C=1,D=0");
    QTest::newRow("全选 in mode 3") << ColumnSettingsMode::AddSimilar << true << QStringLiteral("IsAgain")
                                    << QStringLiteral("A=1,B=1,C=0,D=1");
}

void TestGridConfig::setViewFlagForAll()
{
    QFETCH(ColumnSettingsMode, mode);
    QFETCH(bool, value);
    QFETCH(QString, column);
    QFETCH(QString, expected);

    // Rows A, B switched off, C hidden display, D with both v and w.
    makeKey({"A", "B:h", "C:x", "D:vw"});
    // Start from the opposite state so every change shows.
    book().exec(QStringLiteral("UPDATE VIEWCFG SET %1 = ? WHERE TableName = 'T'").arg(column),
                {value ? 0 : 1});
    // Baseline for the other keys, taken after the reset, which touched only 'T'.
    const int otherKeys = intOf(
        book(), QStringLiteral("SELECT COUNT(*) FROM VIEWCFG WHERE TableName <> 'T' AND %1 = 1").arg(column));

    // Sets the mode's flag to `value` on every row of 'T' except C.
    SetViewFlagForAll(book(), QStringLiteral("T"), ViewFlagOfMode(mode), value);

    // The column is named through %1, which is filled from the data table's fixed column names.
    QCOMPARE(
        joined(book(), QStringLiteral("SELECT OldFieldName || '=' || %1 FROM VIEWCFG WHERE TableName = 'T' "
                                      "ORDER BY ID")
                           .arg(column)),
        expected);
    // The other keys' count is unchanged, so only rows of 'T' were written.
    QCOMPARE(
        intOf(book(),
              QStringLiteral("SELECT COUNT(*) FROM VIEWCFG WHERE TableName <> 'T' AND %1 = 1").arg(column)),
        otherKeys);

    // A key without rows changes nothing.
    SetViewFlagForAll(book(), QStringLiteral("NOSUCHKEY"), ViewFlagOfMode(mode), value);
}

void TestGridConfig::setViewFlag()
{
    // Two rows, A at position 0 and B at position 1.
    const QList<int> ids = makeKey({"A", "B"});
    // SetViewFlag addresses a single row by ID and writes one flag column.
    SetViewFlag(book(), ids.at(1), ViewFlag::Seach, true);
    SetViewFlag(book(), ids.at(0), ViewFlag::Display, true);
    SetViewFlag(book(), ids.at(0), ViewFlag::Again, true);
    // Loaded in position order, so index 0 is A and index 1 is B.
    const QList<FieldConfig> rows = LoadGridConfig(book(), QStringLiteral("T"));
    // Each call changed only its own row and its own flag.
    QVERIFY(rows.at(0).isDisplay && rows.at(0).isAgain && !rows.at(0).isSeach);
    QVERIFY(!rows.at(1).isDisplay && !rows.at(1).isAgain && rows.at(1).isSeach);
    // Clearing works the same way as setting.
    SetViewFlag(book(), ids.at(0), ViewFlag::Display, false);
    QVERIFY(!LoadGridConfig(book(), QStringLiteral("T")).at(0).isDisplay);
}

void TestGridConfig::gridPages()
{
    // Pages come back in the order of kGridKeys, as the name comparison below requires.
    const QList<GridPage> pages = LoadGridPages(book());
    QCOMPARE(pages.size(), kGridKeys.size());
    QStringList names;
    for (const GridPage &p : pages) {
        names << p.name;
        // Every page has a user name, and as delivered it equals the default.
        QVERIFY(!p.newName.isEmpty());
        QCOMPARE(p.defaultName, p.newName);
    }
    QCOMPARE(names, kGridKeys);
    // GridPageName returns the page's caption from VIEWNAME.
    QCOMPARE(GridPageName(book(), QStringLiteral("DEPOTPRODUCT")), QStringLiteral("仓库商品总汇"));
    QCOMPARE(GridPageName(book(), QStringLiteral("PRODUCT")), QStringLiteral("商品"));
}

// Runs the tests without a GUI application object. The moc include builds the slot machinery for
// the class declared in this file.
QTEST_GUILESS_MAIN(TestGridConfig)
#include "tst_grid_config.moc"
