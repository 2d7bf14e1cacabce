// The print templates shipped in the program folder's report/: each prints the data its window binds
// (taken from a demo book) without anything ignored, and the PDF shows its title, the book's data,
// totals that add up, the amount in words on bills and the page numbers.
#include "book_fixture.h"

#include "app/demo_book.h"
#include "data/money.h"
#include "gridviews/grid_config.h"
#include "pdf_text.h"
#include "printing/amount_in_words.h"
#include "printing/bill_print_record.h"
#include "printing/fr3_format.h"
#include "printing/print_aliases.h"
#include "printing/report_error.h"
#include "printing/report_layout.h"
#include "printing/report_render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

const QStringList kTemplateFiles{
    QStringLiteral("depot.fr3"),         QStringLiteral("product.fr3"),       QStringLiteral("sale.fr3"),
    QStringLiteral("salebill.fr3"),      QStringLiteral("saleprod.fr3"),      QStringLiteral("saleback.fr3"),
    QStringLiteral("salebillback.fr3"),  QStringLiteral("saleprodback.fr3"),  QStringLiteral("stock.fr3"),
    QStringLiteral("stockbill.fr3"),     QStringLiteral("stockprod.fr3"),     QStringLiteral("stockback.fr3"),
    QStringLiteral("stockbillback.fr3"), QStringLiteral("stockprodback.fr3"), QStringLiteral("client.fr3"),
    QStringLiteral("provide.fr3"),
};

// Resolves a file name against the report folder beside the generated sys folder. absoluteFilePath
// does not check that the file exists, so a missing template only shows up at QFileInfo::exists or
// when LoadTemplateFile throws.
QString shippedTemplate(const QString &file)
{
    return QDir(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report")).absoluteFilePath(file);
}

// The bill list and line list of each bill kind, as the query windows read them.
struct BillKindSql
{
    QString header;      // header table
    QString lines;       // line table
    QString key;         // line key column
    QString date;        // date column
    QString partner;     // partner table
    QString partnerId;   // partner column of the header
    QString partnerName; // name column of the partner
    // listCase reads the first row's partner name through this same string, so it must match the
    // AS alias that billListSql and lineListSql put in their SELECT.
    QString partnerAs;   // the name's column in the lists
};

// Maps a bill prefix to its tables and columns. Any prefix other than stock, stockback and sale
// falls through to the sale-return set, so "saleback" and any unknown name both give
// SALEBACK/SALEPRODBACK. billCase passes the whole file base name, for example "stockback", and
// gets STOCKBACK, STOCKPRODBACK, StockBackID, PROVIDE.
BillKindSql kindSql(const QString &prefix)
{
    if (prefix == QLatin1String("stock"))
        return {QStringLiteral("STOCK"),     QStringLiteral("STOCKPROD"),  QStringLiteral("StockID"),
                QStringLiteral("StockDate"), QStringLiteral("PROVIDE"),    QStringLiteral("ProvideID"),
                QStringLiteral("PName"),     QStringLiteral("ProvideName")};
    if (prefix == QLatin1String("stockback"))
        return {QStringLiteral("STOCKBACK"), QStringLiteral("STOCKPRODBACK"), QStringLiteral("StockBackID"),
                QStringLiteral("StockDate"), QStringLiteral("PROVIDE"),       QStringLiteral("ProvideID"),
                QStringLiteral("PName"),     QStringLiteral("ProvideName")};
    if (prefix == QLatin1String("sale"))
        return {QStringLiteral("SALE"),     QStringLiteral("SALEPROD"),  QStringLiteral("SaleID"),
                QStringLiteral("SaleDate"), QStringLiteral("CLIENT"),    QStringLiteral("ClientID"),
                QStringLiteral("Name"),     QStringLiteral("ClientName")};
    return {QStringLiteral("SALEBACK"), QStringLiteral("SALEPRODBACK"), QStringLiteral("SaleBackID"),
            QStringLiteral("SaleDate"), QStringLiteral("CLIENT"),       QStringLiteral("ClientID"),
            QStringLiteral("Name"),     QStringLiteral("ClientName")};
}

QString billListSql(const BillKindSql &k)
{
    // The partner's own bill number column is chosen from the partner column: ProvideID gives
    // StockBillID, and anything else gives SaleBillID.
    const QString bill = k.partnerId == QLatin1String("ProvideID") ? QStringLiteral("StockBillID")
                                                                   : QStringLiteral("SaleBillID");
    // Placeholders are %1 date, %2 partner column (used both in the SELECT and the WHERE), %3 bill
    // column, %4/%5 partner name and its alias, %6 header table and %7 partner table. For stock
    // this yields "P.PName AS ProvideName FROM STOCK AS S, PROVIDE AS P". The joins are implicit
    // inner joins, so a bill without a matching depot, partner or employee row is left out.
    return QStringLiteral("SELECT S.ID, S.%1, S.DepotID, S.%2, S.Due, S.Payment, S.Operator, S.%3, S.Remark, "
                          "S.IsSelect, "
                          "S.EmployeeID, S.IsCheck, D.Name AS DepotName, P.%4 AS %5, E.Name AS EmployeeName "
                          "FROM %6 AS S, %7 AS P, DEPOT AS D, EMPLOYEE AS E "
                          "WHERE S.DepotID = D.ID AND S.%2 = P.ID AND S.EmployeeID = E.ID ORDER BY S.ID")
        .arg(k.date, k.partnerId, bill, k.partnerName, k.partnerAs, k.header, k.partner);
}

QString lineListSql(const BillKindSql &k)
{
    // %1 (the line key) appears twice, in the SELECT and in the join S.ID = SP.%1. For sale the
    // result joins SALEPROD to SALE and CLIENT, exposing PR.Name AS ClientName. The ORDER BY SP.ID
    // makes the first row the earliest line, which listCase reads for its expected strings.
    return QStringLiteral(
               "SELECT P.Name, P.Unit, P.NewID, P.Remark, P.Factory, P.Image, NP.DColor, NP.DSpec, "
               "SP.Amount, "
               "SP.Price, SP.TotalPrice, SP.Operator, SP.ID, SP.%1, SP.NewProductID, S.%2, "
               "D.Name AS DepotName, PR.%3 AS %4, E.Name AS EmployeeName "
               "FROM NEWPRODUCT AS NP, PRODUCT AS P, %5 AS SP, %6 AS S, EMPLOYEE AS E, DEPOT AS D, %7 AS PR "
               "WHERE SP.NewProductID = NP.ID AND NP.ProductID = P.ID AND S.ID = SP.%1 AND S.DepotID = D.ID "
               "AND S.%8 = PR.ID AND S.EmployeeID = E.ID ORDER BY SP.ID")
        .arg(k.key, k.date, k.partnerName, k.partnerAs, k.lines, k.header, k.partner, k.partnerId);
}

// The stock list of one depot, one row per stock row, valued at quantity times cost.
QString stockListSql()
{
    // The one ? is bound to a depot ID. The CASE gives 0 for an empty stock row instead of
    // multiplying, and the NewID order decides which name listCase expects first.
    return QStringLiteral(
        "SELECT DP.ID AS DPID, P.ID AS PID, P.Name, P.Image, P.Factory, P.Remark, P.Trademark, P.NewID, "
        "P.OldID, P.Unit, "
        "P.SortView, NP.ID, NP.DSpec, NP.DColor, DP.Cost AS AvgPrice, DP.Amount AS SumAmount, "
        "CASE WHEN DP.Amount = 0 THEN 0 ELSE DP.Amount * DP.Cost END AS SumTotalPrice "
        "FROM DEPOTPROD AS DP, NEWPRODUCT AS NP, PRODUCT AS P "
        "WHERE DP.NewProductID = NP.ID AND NP.ProductID = P.ID AND DP.DepotID = ? ORDER BY P.NewID");
}

QString money2(double value)
{
    // Fixed two decimals with US English grouping, e.g. 12345.6 gives "12,345.60", matching how
    // the totals are expected to print.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
}

QString quantity(double value)
{
    // Formats with two decimals first, then strips zeros only after a point. For example, 1200.50
    // becomes "1,200.5", 3.00 becomes "3", and 100.00 becomes "100" because the integer part's
    // zeros sit before the point.
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// The start of a name: a long one wraps inside its cell, and the extracted text then holds its lines
// apart.
QString firstLine(const QVariant &name)
{
    // Only the first six characters are matched. A shorter name stays whole.
    return name.toString().left(6);
}

double columnSum(const ReportDataSet &set, const QString &field)
{
    const int f = set.fieldIndex(field);
    double sum = 0;
    for (int row = 0; row < set.rowCount(); ++row)
        sum += set.value(row, f).toDouble();
    return sum;
}

// What one print binds and what its PDF must show.
struct PrintCase
{
    // Data sets bound by name, as PrepareReport receives them.
    ReportDataSets data;
    // Every string here must be found in the PDF text. printsTheBookData appends the title and
    // page line before checking.
    QStringList expected;
    // Passed to WriteReportPdf and also expected in the text.
    QString title;
};

} // namespace

// QTest runs initTestCase before the other slots, so the fixture it builds is shared, and every
// case reads the same filled book. Expected values are derived from queries on that book rather
// than written out.
class TestDefaultTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyKindIsShipped();
    void printsTheBookData_data();
    void printsTheBookData();
    void longPrintsRepeatTheirHeaders_data();
    void longPrintsRepeatTheirHeaders();

private:
    std::shared_ptr<MemoryDataSet> query(const QString &sql, const QVariantList &values = {});
    QStringList aliases(const QString &source, const QString &gridKey, const QStringList &staticList,
                        const ReportDataSet &set);
    PrintCase listCase(const QString &file, const QString &aliasSource);
    PrintCase billCase(const QString &file);

    // Created in initTestCase and kept for the whole run. Every case queries through it.
    std::unique_ptr<BookFixture> m_fixture;
    // Holds the written PDFs for the whole run. The directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestDefaultTemplates::initTestCase()
{
    // The demo book is filled once. Its contents are never hard-coded below, only read back
    // through SQL.
    m_fixture = std::make_unique<BookFixture>();
    QVERIFY2(m_fixture->ok(), qPrintable(m_fixture->error()));
    FillDemoBook(m_fixture->session(), DemoOptions{30, 120, 11});
    QVERIFY(m_dir.isValid());
}

std::shared_ptr<MemoryDataSet> TestDefaultTemplates::query(const QString &sql, const QVariantList &values)
{
    // Runs the query with its positional values and copies the result into an in-memory data set.
    QSqlQuery q = m_fixture->book().exec(sql, values);
    return DataSetFromQuery(q);
}

// The alias list of a data set: the captions of its grid key (template menus) or the fixed list (the
// windows that print one fixed template).
QStringList TestDefaultTemplates::aliases(const QString &source, const QString &gridKey,
                                          const QStringList &staticList, const ReportDataSet &set)
{
    // "grid" takes the captions stored for the grid key and lines them up with the set's field
    // names. Any other source, including "fixed", returns the static list. client and provide pass
    // an empty static list, but they only ever get grid rows.
    if (source == QLatin1String("grid"))
        return LoadFieldAliases(m_fixture->book(), gridKey).aliasLines(set.fieldNames());
    return staticList;
}

PrintCase TestDefaultTemplates::listCase(const QString &file, const QString &aliasSource)
{
    PrintCase c;
    // completeBaseName keeps everything before the last point, e.g. "salebillback.fr3" gives
    // "salebillback".
    const QString name = QFileInfo(file).completeBaseName();
    const QString main = QString::fromLatin1(MainDataSetName);
    if (name == QLatin1String("depot")) {
        // Picks the depot with the most stock rows, so the list is as long as the book allows.
        const int depot =
            m_fixture->book()
                .scalar(QStringLiteral(
                    "SELECT DepotID FROM DEPOTPROD GROUP BY DepotID ORDER BY count(*) DESC LIMIT 1"))
                .toInt();
        auto rows = query(stockListSql(), {depot});
        c.data.bind(main, rows,
                    aliases(aliasSource, QStringLiteral("DEPOTPRODUCT"), StockListAliases(), *rows));
        c.title = QStringLiteral("库存商品汇总表");
        // The expected strings are the first name's start, the summed quantity, the summed value
        // and the total label with the row count.
        c.expected << firstLine(rows->value(0, rows->fieldIndex(QStringLiteral("Name"))))
                   << quantity(columnSum(*rows, QStringLiteral("SumAmount")))
                   << money2(columnSum(*rows, QStringLiteral("SumTotalPrice")))
                   << QStringLiteral("合计（共 %1 条）").arg(rows->rowCount());
    } else if (name == QLatin1String("product")) {
        auto rows = query(QStringLiteral("SELECT * FROM PRODUCT AS P ORDER BY P.NewID"));
        c.data.bind(main, rows, aliases(aliasSource, QStringLiteral("PRODUCT"), ProductListAliases(), *rows));
        c.title = QStringLiteral("商品资料汇总表");
        c.expected << firstLine(rows->value(0, rows->fieldIndex(QStringLiteral("Name"))))
                   << rows->value(0, rows->fieldIndex(QStringLiteral("NewID"))).toString()
                   << QStringLiteral("共 %1 种商品").arg(rows->rowCount());
    } else if (name == QLatin1String("client") || name == QLatin1String("provide")) {
        const bool client = name == QLatin1String("client");
        // The client and supplier tables name their columns differently (Name/Mobile against
        // PName/PMob), so each lookup picks by kind.
        auto rows = query(client ? QStringLiteral("SELECT * FROM CLIENT ORDER BY ID")
                                 : QStringLiteral("SELECT * FROM PROVIDE ORDER BY ID"));
        c.data.bind(
            main, rows,
            aliases(aliasSource, client ? QStringLiteral("CLIENT") : QStringLiteral("PROVIDE"), {}, *rows));
        c.title = client ? QStringLiteral("客户资料汇总表") : QStringLiteral("供应商资料汇总表");
        c.expected << firstLine(rows->value(
                          0, rows->fieldIndex(client ? QStringLiteral("Name") : QStringLiteral("PName"))))
                   << rows->value(
                              0, rows->fieldIndex(client ? QStringLiteral("Mobile") : QStringLiteral("PMob")))
                          .toString()
                   << (client ? QStringLiteral("共 %1 个客户") : QStringLiteral("共 %1 个供应商"))
                          .arg(rows->rowCount());
    } else {
        // Bill lists ("stockbill", "salebillback") and line lists ("saleprod", "stockprodback").
        const bool byBill = name.contains(QLatin1String("bill"));
        // For example, "stockprodback" gives byBill false, back true and sale false, so
        // kindSql("stockback") supplies STOCKPRODBACK. "salebill" gives kindSql("sale").
        const bool back = name.endsWith(QLatin1String("back"));
        const bool sale = name.startsWith(QLatin1String("sale"));
        const BillKindSql k = kindSql(QString(sale ? QStringLiteral("sale") : QStringLiteral("stock")) +
                                      (back ? QStringLiteral("back") : QString()));
        if (byBill) {
            auto rows = query(billListSql(k));
            // The fixed list and grid key depend only on sale or purchase, so a return list shares
            // them with its forward kind.
            const QStringList fixed = sale ? SaleBillListAliases() : PurchaseBillListAliases();
            c.data.bind(main, rows,
                        aliases(aliasSource, sale ? QStringLiteral("SALELIST") : QStringLiteral("STOCKLIST"),
                                fixed, *rows));
            c.title = sale ? (back ? QStringLiteral("客户退货单据汇总表") : QStringLiteral("销售单据汇总表"))
                           : (back ? QStringLiteral("采购退货单据汇总表") : QStringLiteral("采购单据汇总表"));
            // The expected strings are the first bill's ID and partner, the sums of Due and
            // Payment over all bills, and the count label.
            c.expected << rows->value(0, rows->fieldIndex(QStringLiteral("ID"))).toString()
                       << firstLine(rows->value(0, rows->fieldIndex(k.partnerAs)))
                       << money2(columnSum(*rows, QStringLiteral("Due")))
                       << money2(columnSum(*rows, QStringLiteral("Payment")))
                       << QStringLiteral("合计（共 %1 张单据）").arg(rows->rowCount());
        } else {
            auto rows = query(lineListSql(k));
            const QStringList fixed = sale ? SaleLineListAliases() : PurchaseLineListAliases();
            c.data.bind(main, rows,
                        aliases(aliasSource,
                                sale ? QStringLiteral("SALEPRODVIEW") : QStringLiteral("STOCKPRODVIEW"),
                                fixed, *rows));
            c.title = sale ? (back ? QStringLiteral("客户退货商品明细表") : QStringLiteral("销售商品明细表"))
                           : (back ? QStringLiteral("采购退货商品明细表") : QStringLiteral("采购商品明细表"));
            // The first line's bill key, its product code, and the sums of quantity and line
            // value.
            c.expected << rows->value(0, rows->fieldIndex(k.key)).toString()
                       << rows->value(0, rows->fieldIndex(QStringLiteral("NewID"))).toString()
                       << quantity(columnSum(*rows, QStringLiteral("Amount")))
                       << money2(columnSum(*rows, QStringLiteral("TotalPrice")))
                       << QStringLiteral("合计（共 %1 条）").arg(rows->rowCount());
        }
    }
    return c;
}

// A saved bill as its bill window prints it: its lines with the bill-line aliases and its header record.
PrintCase TestDefaultTemplates::billCase(const QString &file)
{
    PrintCase c;
    const QString name = QFileInfo(file).completeBaseName();
    const bool sale = name.startsWith(QLatin1String("sale"));
    // The full base name goes straight to kindSql, so "sale", "saleback", "stock" and "stockback"
    // each select their own tables.
    const BillKindSql k = kindSql(name);

    // The bill with the most lines, so the grid and its totals have something to show.
    const QString billId =
        m_fixture->book()
            .scalar(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY count(*) DESC, %1 LIMIT 1")
                        .arg(k.key, k.lines))
            .toString();
    // Only the chosen bill's lines, in line order, become the main data set.
    auto lines =
        query(QStringLiteral(
                  "SELECT SP.ID, SP.Price, SP.Amount, SP.TotalPrice, P.SortView, P.NewID, P.Name, P.Unit, "
                  "NP.DSpec, P.Trademark, NP.DColor, P.Image, P.Remark, P.Factory, SP.Operator "
                  "FROM %1 AS SP, NEWPRODUCT AS NP, PRODUCT AS P "
                  "WHERE SP.NewProductID = NP.ID AND NP.ProductID = P.ID AND SP.%2 = ? ORDER BY SP.ID")
                  .arg(k.lines, k.key),
              {billId});
    c.data.bind(QString::fromLatin1(MainDataSetName), lines, BillLineAliases());

    const QString bill = sale ? QStringLiteral("SaleBillID") : QStringLiteral("StockBillID");
    // Columns are read back by position: 0 ID, 1 date, 2 Due, 3 Payment, 5 partner bill, 7
    // IsCheck, 8/9 check operator and date, 10 depot, 11 partner name, 12 employee, and 13 partner
    // ID for the client lookup. Reordering the SELECT shifts every index below.
    QSqlQuery h = m_fixture->book().exec(
        QStringLiteral(
            "SELECT S.ID, S.%1, S.Due, S.Payment, S.Operator, S.%2, S.Remark, S.IsCheck, S.CheckOperator, "
            "S.CheckDate, D.Name, P.%3, E.Name, P.ID FROM %4 AS S, DEPOT AS D, %5 AS P, EMPLOYEE AS E "
            "WHERE S.DepotID = D.ID AND S.%6 = P.ID AND S.EmployeeID = E.ID AND S.ID = ?")
            .arg(k.date, bill, k.partnerName, k.header, k.partner, k.partnerId),
        {billId});
    // With no header row the case returns with only the lines bound, an empty title and no
    // expected strings.
    if (!h.next())
        return c;
    BillPrintHeader header;
    header.billId = h.value(0).toString();
    // A stored date in any other format gives an invalid QDateTime, whose formatted text is empty.
    header.billDate = QDateTime::fromString(h.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    header.due = Money::fromDouble(h.value(2).toDouble());
    header.payment = Money::fromDouble(h.value(3).toDouble());
    // The operator and remark are set to fixed text rather than read from the row, so the expected
    // list can name them exactly.
    header.operatorName = QStringLiteral("张会计");
    header.partnerBillId = h.value(5).toString();
    header.remark = QStringLiteral("月底前结清");
    header.audited = h.value(7).toInt() != 0;
    header.checkOperator = h.value(8).toString();
    header.checkDate = h.value(9).toString();
    header.depot = h.value(10).toString();
    header.partner = h.value(11).toString();
    header.employee = h.value(12).toString();
    // Only sale bills fetch the client's contact fields, by the partner ID in column 13. The
    // values fill header.client in the order of this SELECT.
    if (sale) {
        QSqlQuery client = m_fixture->book().exec(
            QStringLiteral(
                "SELECT Address, QQ, Tel, Fax, Comp, Post, Mobile, WoNumber FROM CLIENT WHERE ID = ?"),
            {h.value(13)});
        if (client.next())
            header.client = {client.value(0).toString(), client.value(1).toString(),
                             client.value(2).toString(), client.value(3).toString(),
                             client.value(4).toString(), client.value(5).toString(),
                             client.value(6).toString(), client.value(7).toString()};
        // Expected even when no client row is found; the address part is then empty.
        c.expected << QStringLiteral("客户地址：") + header.client.address;
    }
    // Returns are bound with the kind of their forward bill, Sale or Purchase.
    BindBillHeader(c.data, sale ? BillPrintKind::Sale : BillPrintKind::Purchase, header);

    c.title = name == QLatin1String("sale")       ? QStringLiteral("销售出库单")
              : name == QLatin1String("saleback") ? QStringLiteral("客户退货单")
              : name == QLatin1String("stock")    ? QStringLiteral("采购入库单")
                                                  : QStringLiteral("采购退货单");
    // The grid total is summed from the lines. The amount in words and the currency figure come
    // from the header's Due, not from this sum.
    const double total = columnSum(*lines, QStringLiteral("TotalPrice"));
    c.expected << QStringLiteral("单号：") + header.billId
               << (sale ? QStringLiteral("客户名称：") : QStringLiteral("供应商名称：")) + header.partner
               << QStringLiteral("经办人：") + header.employee << QStringLiteral("制单： 张会计")
               << header.billDate.toString(QStringLiteral("yyyy-MM-dd"))
               << firstLine(lines->value(0, lines->fieldIndex(QStringLiteral("Name"))))
               << QStringLiteral("合 计") << quantity(columnSum(*lines, QStringLiteral("Amount")))
               << money2(total) << QStringLiteral("大写金额 ") + AmountInWords(header.due.toDouble())
               << QStringLiteral("￥") + money2(header.due.toDouble()) << QStringLiteral("月底前结清");
    return c;
}

void TestDefaultTemplates::everyKindIsShipped()
{
    // The program folder holds one template per print kind, each readable and printable as it is.
    for (const QString &file : kTemplateFiles) {
        // Each listed template must exist, load without a ReportError, have one page with paper
        // size code 9, and bind the expected data sets.
        const QString path = shippedTemplate(file);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        try {
            const ReportTemplate t = LoadTemplateFile(path);
            QCOMPARE(t.pages.size(), 1);
            QCOMPARE(t.pages.first().paperSize, 9);
            // Only sale, saleback, stock and stockback count as bills here. "salebill.fr3"
            // contains "bill" and is a list. Bills must declare dbs then dbt; every other template
            // declares dbs alone, and the order is part of the comparison.
            const bool bill =
                !file.contains(QLatin1String("bill")) && !file.contains(QLatin1String("prod")) &&
                (file.startsWith(QLatin1String("sale")) || file.startsWith(QLatin1String("stock")));
            QStringList names;
            for (const ReportDataSetRef &ref : t.dataSets)
                names << ref.dataSetName;
            QCOMPARE(names, bill ? QStringList({QStringLiteral("dbs"), QStringLiteral("dbt")})
                                 : QStringList{QStringLiteral("dbs")});
        } catch (const ReportError &e) {
            // LoadTemplateFile reports failure by throwing. The catch turns it into a test failure
            // naming the file.
            QFAIL(qPrintable(file + QStringLiteral(": ") + e.message()));
        }
    }
    QDir shipped(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report"));
    // Extra .fr3 files in the folder are allowed; only fewer than listed fails.
    QVERIFY(shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files).size() >= kTemplateFiles.size());
}

void TestDefaultTemplates::printsTheBookData_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("aliasSource"); // "grid": captions of the grid key; "fixed": the fixed list
    for (const QString &file : kTemplateFiles) {
        const QString name = QFileInfo(file).completeBaseName();
        const bool bill = name == QLatin1String("sale") || name == QLatin1String("saleback") ||
                          name == QLatin1String("stock") || name == QLatin1String("stockback");
        const bool hasFixedList = name != QLatin1String("client") && name != QLatin1String("provide");
        // The rows come out as follows. The four bills and the four return lists get a fixed row
        // only. client and provide get a grid row only. The other six lists get both, for 22 rows
        // in all.
        const bool printedFromMenu = !bill && !name.endsWith(QLatin1String("back"));
        if (bill || hasFixedList)
            QTest::addRow("%s fixed", qPrintable(name)) << file << QStringLiteral("fixed");
        if (printedFromMenu)
            QTest::addRow("%s grid", qPrintable(name)) << file << QStringLiteral("grid");
    }
}

void TestDefaultTemplates::printsTheBookData()
{
    QFETCH(QString, file);
    QFETCH(QString, aliasSource);
    const QString name = QFileInfo(file).completeBaseName();
    const bool bill = name == QLatin1String("sale") || name == QLatin1String("saleback") ||
                      name == QLatin1String("stock") || name == QLatin1String("stockback");
    PrintCase c = bill ? billCase(file) : listCase(file, aliasSource);
    // A print with no rows would prove nothing about the data, so an empty main set fails before
    // printing.
    QVERIFY(c.data.find(QStringLiteral("dbs"))->rowCount() > 0);

    const ReportTemplate t = LoadTemplateFile(shippedTemplate(file));
    PrepareOptions options;
    // A fixed clock makes the print date in list footers predictable, and the expected date string
    // below relies on it.
    options.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    const PreparedReport report = PrepareReport(t, c.data, options);
    // Any template field left unbound lands in ignored and fails the case with the warning text.
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    QVERIFY(!report.pages.isEmpty());

    // Naming the PDF by both template and alias source keeps the fixed and grid rows of one
    // template from overwriting each other.
    const QString pdf = m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(name, aliasSource));
    WriteReportPdf(report, pdf, c.title);

    const QString shots = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
    // Screenshots are taken only when the variable is set, pdftoppm is on the path and the folder
    // can be made. Pages 1 and 2 are rendered as PNG at 60 dpi.
    if (!shots.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
        QDir().mkpath(shots)) {
        // QFile::copy does not overwrite an existing file, so a stale copy is removed first.
        QFile::remove(QDir(shots).filePath(QFileInfo(pdf).fileName()));
        QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("2"), pdf,
                           QDir(shots).filePath(QStringLiteral("report-%1-%2").arg(name, aliasSource))});
    }

    // The PDF has already been written and the report prepared, so only the text checks are
    // skipped.
    if (!CanReadPdfText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = PdfText(pdf);
    // The text layer names the ideographs the page shows, never the radicals that share their glyphs.
    QVERIFY2(RadicalsIn(text).isEmpty(), qPrintable(RadicalsIn(text)));
    const int pages = static_cast<int>(report.pages.size());
    // pdftotext ends each page with a form feed, so the count must equal the prepared page count.
    QCOMPARE(text.count(QLatin1Char('\f')), pages);
    c.expected << c.title << QStringLiteral("第 1 页 / 共 %1 页").arg(pages);
    // Only lists carry a print date.
    if (!bill)
        c.expected << QStringLiteral("打印日期：2024年3月5日");
    for (const QString &expected : std::as_const(c.expected)) {
        // On failure the message shows the first 4000 characters of the extracted text.
        QVERIFY2(ContainsPdfText(text, expected),
                 qPrintable(expected + QStringLiteral(" missing in:\n") + text.left(4000)));
    }
}

void TestDefaultTemplates::longPrintsRepeatTheirHeaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("totalLabel");
    QTest::addColumn<bool>("titleOnEveryPage");
    // The line list's total label takes the row count, and its title appears only on the first
    // page.
    QTest::newRow("line list") << QStringLiteral("saleprod.fr3") << QStringLiteral("销售商品明细表")
                               << QStringLiteral("合计（共 %1 条）") << false;
    // A bill carries its number, partner and date on every page.
    QTest::newRow("bill") << QStringLiteral("sale.fr3") << QStringLiteral("销售出库单")
                          << QStringLiteral("大写金额") << true;
}

void TestDefaultTemplates::longPrintsRepeatTheirHeaders()
{
    // Rows enough for several pages: each page with rows has the column header, every page its page
    // number, and the total comes once at the end.
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, totalLabel);
    QFETCH(bool, titleOnEveryPage);
    // sale.fr3 is printed as a bill; the line list uses the fixed aliases.
    PrintCase c =
        file == QLatin1String("sale.fr3") ? billCase(file) : listCase(file, QStringLiteral("fixed"));
    const BoundDataSet *bound = c.data.find(QString::fromLatin1(MainDataSetName));
    QVERIFY(bound && bound->rowCount() > 0);
    // The shared pointer and alias lines are kept before the main set is rebound below, so rows
    // stays valid while it is copied.
    const std::shared_ptr<const ReportDataSet> source = bound->sharedData();
    const QStringList aliasLines = bound->aliasLines();
    const ReportDataSet &rows = *source;
    auto many = std::make_shared<MemoryDataSet>(rows.fieldNames());
    // Whole passes over the source are appended until there are at least 100 rows, so the count is
    // a multiple of the source size. For example, 7 rows take 15 passes and give 105. The earlier
    // check for a nonempty set keeps this loop from running forever.
    while (many->rowCount() < 100) {
        for (int row = 0; row < rows.rowCount(); ++row) {
            QVariantList values;
            for (int f = 0; f < rows.fieldNames().size(); ++f)
                values << rows.value(row, f);
            many->addRow(values);
        }
    }
    c.data.bind(QString::fromLatin1(MainDataSetName), many, aliasLines);
    // Uses default options, unlike printsTheBookData, because no date is checked here.
    const PreparedReport report = PrepareReport(LoadTemplateFile(shippedTemplate(file)), c.data);
    QVERIFY2(report.ignored.isEmpty(), qPrintable(report.warningMessage()));
    const int pages = static_cast<int>(report.pages.size());
    QVERIFY(pages >= 3);
    // Fills the count from the copied set, e.g. 105, not from the original rows.
    const QString total =
        totalLabel.contains(QLatin1String("%1")) ? totalLabel.arg(many->rowCount()) : totalLabel;
    for (int p = 0; p < pages; ++p) {
        const QString text = report.pages.at(p).text();
        // The totals may go on a page of their own, without rows and so without the column header.
        if (p < pages - 1)
            QVERIFY2(text.contains(QStringLiteral("商品名称")), qPrintable(QString::number(p)));
        QVERIFY2(text.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages)),
                 qPrintable(text.right(300)));
        // The total must appear on the last page and on no other.
        QCOMPARE(text.contains(total), p == pages - 1);
        // The title must appear on every page for a bill, and only on the first page for a list.
        QCOMPARE(text.contains(title), titleOnEveryPage || p == 0);
    }
}

QTEST_MAIN(TestDefaultTemplates)
#include "tst_default_templates.moc"
