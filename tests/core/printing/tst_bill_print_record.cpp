/*
 * Checks the data that bill printing hands to report templates: the fixed "field=alias" lists that
 * give each field the Chinese name a template uses, the one-row header record
 * BuildBillHeaderRecord makes from a BillPrintHeader, and PlainDecimalText for Money. The same
 * sample header feeds both the record test and a binding test, where BindBillHeader puts the
 * record under the data set dbt and a TextTemplate is evaluated against it by alias. Two local
 * helpers split alias lines into their field and alias halves so the lists can be compared with
 * field lists.
 */
#include "data/money.h"
#include "printing/bill_print_record.h"
#include "printing/print_aliases.h"
#include "printing/report_expressions.h"

#include <QTest>

using namespace quorlin;

namespace {

// Returns the text after the first '=' of each line, the alias half.
QStringList aliasesOf(const QStringList &lines)
{
    QStringList aliases;
    for (const QString &line : lines)
        aliases.append(line.section(QLatin1Char('='), 1));
    return aliases;
}

// Returns the text before the first '=' of each line, the field half.
QStringList fieldsOf(const QStringList &lines)
{
    QStringList fields;
    for (const QString &line : lines)
        fields.append(line.section(QLatin1Char('='), 0, 0));
    return fields;
}

// One header with every field set and audited true, so each record field has a value to check; it
// feeds both header tests.
BillPrintHeader sampleHeader()
{
    BillPrintHeader h;
    h.partner = QStringLiteral("上海华联");
    h.depot = QStringLiteral("总仓");
    h.billDate = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    h.due = Money::fromRaw(12345000);     // 1234.5
    h.payment = Money::fromRaw(10000500); // 1000.05
    h.operatorName = QStringLiteral("管理员");
    h.employee = QStringLiteral("张三");
    h.partnerBillId = QStringLiteral("HL-0088");
    h.billId = QStringLiteral("XS240305143000");
    h.audited = true;
    h.checkOperator = QStringLiteral("李四");
    h.checkDate = QStringLiteral("2024-03-06 09:00:00");
    h.remark = QStringLiteral("月结");
    // The eight client values go in the order of the sale record's extra fields, Address first and
    // WoNumber last, as the sale checks below read them.
    h.client = {QStringLiteral("上海市南京路1号"), QStringLiteral("10001"),    QStringLiteral("021-1234"),
                QStringLiteral("021-5678"),        QStringLiteral("华联商厦"), QStringLiteral("200001"),
                QStringLiteral("13800000000"),     QStringLiteral("hl_ww")};
    return h;
}

} // namespace

class TestBillPrintRecord : public QObject
{
    Q_OBJECT

private slots:
    void aliasListsHaveTheirFixedShape();
    void headerRecordFields_data();
    void headerRecordFields();
    void recordBindsAsDbt();
    void plainDecimalText_data();
    void plainDecimalText();
};

void TestBillPrintRecord::aliasListsHaveTheirFixedShape()
{
    // Each list's length is pinned, so adding or dropping an alias fails here.
    QCOMPARE(StockListAliases().size(), 17);
    QCOMPARE(ProductListAliases().size(), 18);
    QCOMPARE(BillLineAliases().size(), 15);
    QCOMPARE(PurchaseBillHeaderAliases().size(), 14);
    QCOMPARE(PurchaseBillListAliases().size(), 13);
    QCOMPARE(SaleBillHeaderAliases().size(), 22);
    QCOMPARE(SaleBillListAliases().size(), 13);

    // The line lists are the bill lines and four more.
    QCOMPARE(PurchaseLineListAliases().mid(0, 15), BillLineAliases());
    QCOMPARE(PurchaseLineListAliases().mid(15),
             (QStringList{QStringLiteral("ProvideName=供应商"), QStringLiteral("DepotName=仓库"),
                          QStringLiteral("EmployeeName=经办人"), QStringLiteral("StockDate=进货日期")}));
    QCOMPARE(SaleLineListAliases().mid(0, 15), BillLineAliases());
    QCOMPARE(SaleLineListAliases().mid(15),
             (QStringList{QStringLiteral("ClientName=客户"), QStringLiteral("DepotName=仓库"),
                          QStringLiteral("EmployeeName=经办人"), QStringLiteral("SaleDate=出货日期")}));

    // The word differences templates depend on.
    QVERIFY(StockListAliases().contains(QStringLiteral("Name=名称")));
    QVERIFY(ProductListAliases().contains(QStringLiteral("Name=商品名称")));
    QVERIFY(ProductListAliases().contains(QStringLiteral("Spec=规格")));
    QVERIFY(BillLineAliases().contains(QStringLiteral("DSpec=规格")));
    QVERIFY(StockListAliases().contains(QStringLiteral("DSpec=规格")));

    // Every line is field "=" alias, with no alias used twice within a list.
    for (const QStringList &list :
         {StockListAliases(), ProductListAliases(), BillLineAliases(), PurchaseLineListAliases(),
          PurchaseBillHeaderAliases(), PurchaseBillListAliases(), SaleBillHeaderAliases(),
          SaleBillListAliases(), SaleLineListAliases()}) {
        QStringList aliases = aliasesOf(list);
        // removeDuplicates returns how many it dropped, so 0 means no alias repeats within the
        // list.
        QCOMPARE(aliases.removeDuplicates(), 0);
        for (const QString &line : list)
            QCOMPARE(line.count(QLatin1Char('=')), 1);
    }
}

// Purchase headers have 14 fields; sale headers have those 14 plus eight client fields, 22 in all.
void TestBillPrintRecord::headerRecordFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("aliases");
    QTest::addColumn<int>("fieldCount");
    QTest::newRow("purchase") << int(BillPrintKind::Purchase) << PurchaseBillHeaderAliases() << 14;
    QTest::newRow("sale") << int(BillPrintKind::Sale) << SaleBillHeaderAliases() << 22;
}

void TestBillPrintRecord::headerRecordFields()
{
    QFETCH(int, kind);
    QFETCH(QStringList, aliases);
    QFETCH(int, fieldCount);
    const auto billKind = static_cast<BillPrintKind>(kind);
    const QStringList fields = BillHeaderFields(billKind);
    QCOMPARE(fields.size(), fieldCount);
    QCOMPARE(fields.mid(0, 14),
             (QStringList{QStringLiteral("Provide"), QStringLiteral("Depot"), QStringLiteral("StockDate"),
                          QStringLiteral("Due"), QStringLiteral("Payment"), QStringLiteral("Employee"),
                          QStringLiteral("Operator"), QStringLiteral("StockBillID"), QStringLiteral("ID"),
                          QStringLiteral("IsCheck"), QStringLiteral("CheckOperator"),
                          QStringLiteral("CheckDate"), QStringLiteral("Remark"), QStringLiteral("Money")}));
    // Every field of the record has an alias of the header list, and every alias a field.
    QStringList sortedFields = fields;
    QStringList aliasedFields = fieldsOf(aliases);
    // Sorting both sides checks that the record's fields and the aliased fields are the same set,
    // whatever order each list keeps.
    sortedFields.sort();
    aliasedFields.sort();
    QCOMPARE(sortedFields, aliasedFields);
    QCOMPARE(BillHeaderAliases(billKind), aliases);

    // The record has exactly one row; value reads a field of that row by name.
    const auto record = BuildBillHeaderRecord(billKind, sampleHeader());
    QCOMPARE(record->rowCount(), 1);
    const auto value = [&](const char *field) {
        return record->value(0, record->fieldIndex(QLatin1String(field)));
    };
    QCOMPARE(value("Provide").toString(), QStringLiteral("上海华联"));
    QCOMPARE(value("Depot").toString(), QStringLiteral("总仓"));
    QCOMPARE(value("StockDate").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    // Due stays a Money value while Payment comes back as plain text, so 10000500 raw reads as
    // 1000.05.
    QCOMPARE(value("Due").value<Money>(), Money::fromRaw(12345000));
    QCOMPARE(value("Payment").toString(), QStringLiteral("1000.05"));
    // Employee holds the operator and Operator the chosen employee, as existing templates expect.
    QCOMPARE(value("Employee").toString(), QStringLiteral("管理员"));
    QCOMPARE(value("Operator").toString(), QStringLiteral("张三"));
    QCOMPARE(value("StockBillID").toString(), QStringLiteral("HL-0088"));
    QCOMPARE(value("ID").toString(), QStringLiteral("XS240305143000"));
    QCOMPARE(value("IsCheck").toBool(), true);
    QCOMPARE(value("CheckOperator").toString(), QStringLiteral("李四"));
    QCOMPARE(value("CheckDate").toString(), QStringLiteral("2024-03-06 09:00:00"));
    QCOMPARE(value("Remark").toString(), QStringLiteral("月结"));
    // Money holds Due in words: 1234.5 is 1 thousand, 2 hundred, 3 ten, 4 yuan and 5 jiao.
    QCOMPARE(value("Money").toString(), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    if (billKind == BillPrintKind::Sale) {
        QCOMPARE(fields.mid(14),
                 (QStringList{QStringLiteral("Address"), QStringLiteral("QQ"), QStringLiteral("Tel"),
                              QStringLiteral("Fax"), QStringLiteral("Comp"), QStringLiteral("Post"),
                              QStringLiteral("Mobile"), QStringLiteral("WoNumber")}));
        QCOMPARE(value("Address").toString(), QStringLiteral("上海市南京路1号"));
        QCOMPARE(value("WoNumber").toString(), QStringLiteral("hl_ww"));
        QCOMPARE(value("Comp").toString(), QStringLiteral("华联商厦"));
    }
}

// BindBillHeader stores the header under the name dbt, whose fields templates reach by alias; the
// template here uses a number format, a plain field and a boolean pair.
void TestBillPrintRecord::recordBindsAsDbt()
{
    ReportDataSets data;
    BindBillHeader(data, BillPrintKind::Purchase, sampleHeader());
    BasicExpressionContext context(data);
    QStringList errors;
    const QString text =
        TextTemplate::parse(
            QStringLiteral("[dbt.\"供应商\"] [dbt.\"进货单号\"] 应付[dbt.\"应付金额\" #n%2.2n] "
                           "实付[dbt.\"实付金额\"] 大写[dbt.\"大写金额\"] [dbt.\"审核否\" #b未审,已审]"))
            .evaluate(context, {}, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // #n%2.2n prints Due with a thousands separator and two decimals, 1,234.50; #b picks the
    // second word for true, so the audited header shows 已审.
    QCOMPARE(text, QStringLiteral(
                       "上海华联 XS240305143000 应付1,234.50 实付1000.05 大写壹仟贰佰叁拾肆元伍角 已审"));

    // A sale header replaces the purchase one: its aliases, its client fields.
    BindBillHeader(data, BillPrintKind::Sale, sampleHeader());
    // Binding a sale header replaces the set rather than adding one, so dbt is still the only name
    // and the purchase alias 供应商 is gone.
    QCOMPARE(data.names(), QStringList{QStringLiteral("dbt")});
    QCOMPARE(TextTemplate::parse(QStringLiteral("[dbt.\"客户\"]/[dbt.\"客户手机\"]"))
                 .evaluate(context, {}, nullptr),
             QStringLiteral("上海华联/13800000000"));
    QCOMPARE(data.find(QStringLiteral("dbt"))->fieldForName(QStringLiteral("供应商")), -1);
}

// Raw values count ten-thousandths: 125000 is 12.5 and 500 is 0.05, with trailing zeros and a bare
// point dropped.
void TestBillPrintRecord::plainDecimalText_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    QTest::newRow("whole") << qint64(1000000) << QStringLiteral("100");
    QTest::newRow("half") << qint64(125000) << QStringLiteral("12.5");
    QTest::newRow("four decimals") << qint64(12345) << QStringLiteral("1.2345");
    QTest::newRow("negative") << qint64(-32500) << QStringLiteral("-3.25");
    QTest::newRow("below one") << qint64(500) << QStringLiteral("0.05");
}

void TestBillPrintRecord::plainDecimalText()
{
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    QCOMPARE(PlainDecimalText(Money::fromRaw(raw)), text);
}

QTEST_MAIN(TestBillPrintRecord)
#include "tst_bill_print_record.moc"
