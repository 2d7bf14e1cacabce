/*
 * Drives the report expression engine through Qt Test data-driven cases. It covers memo templates
 * with bracketed expressions and the failure path, which blanks one expression and reports one
 * message. It also covers data-set aliasing and the standalone formatters for float patterns,
 * Format-style specs, date-time patterns, display formats and plain text. Most expression cases
 * build a fresh sampleData(), wrap it in a BasicExpressionContext, set the row and system values,
 * then compare the output of TextTemplate::parse(...).evaluate(...). Each _data slot adds columns
 * that its matching slot reads back with QFETCH, so the column names and types must agree in both.
 */
#include "data/money.h"
#include "printing/report_data.h"
#include "printing/report_expressions.h"
#include "printing/report_format.h"

#include <QTest>

using namespace quorlin;

// Registers ReportDisplayFormat with the meta-type system so it can be a QTest column type in
// displayFormats_data and be read back by QFETCH in displayFormats.
Q_DECLARE_METATYPE(quorlin::ReportDisplayFormat)

namespace {

// Three bill lines under their aliases, and a one-record header.
ReportDataSets sampleData()
{
    // Column order fixes field indices: Name is field 0, which aliasesReplaceFieldNames checks
    // through fieldForName. The expression cases depend on the row values below; for example, the
    // Amount column holds 10, 2.5 and 4, which sum to 16.5.
    auto lines = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("TotalPrice"),
                    QStringLiteral("StockDate"), QStringLiteral("IsCheck"), QStringLiteral("Remark")});
    // Money raw units are ten-thousandths, as the expected texts show: 12345000 prints as 1234.5,
    // 500000 as 50 and -20000 as -2, so the three prices total 1282.5. The null Remark in this row
    // is what the null-prints-empty case reads.
    lines->addRow({QStringLiteral("得力中性笔"), 10.0, QVariant::fromValue(Money::fromRaw(12345000)),
                   QStringLiteral("2024-03-05 14:30:00"), true, QVariant()});
    // This is the row most cases select with row 1: amount 2.5, a false flag, and the only
    // non-null Remark.
    lines->addRow({QStringLiteral("A4复印纸"), 2.5, QVariant::fromValue(Money::fromRaw(500000)),
                   QStringLiteral("2024-03-06 00:00:00"), false, QStringLiteral("急")});
    lines->addRow({QStringLiteral("USB数据线"), 4.0, QVariant::fromValue(Money::fromRaw(-20000)),
                   QStringLiteral("2024-03-07 09:05:00"), false, QVariant()});
    auto header = std::make_shared<MemoryDataSet>(QStringList{QStringLiteral("ID"), QStringLiteral("Money")});
    // The header set has a single record, and memo cases read it through dbt even when the dbs row
    // is set to 2.
    header->addRow({QStringLiteral("XS240305143000"), QStringLiteral("壹仟贰佰叁拾肆元伍角")});

    ReportDataSets data;
    // Each alias is written Field=Alias. NoSuchField names no column, so its alias is dropped
    // rather than failing the bind. Remark gets no alias and stays exposed under its own name.
    data.bind(QStringLiteral("dbs"), lines,
              {QStringLiteral("Name=商品名称"), QStringLiteral("Amount=数量"),
               QStringLiteral("TotalPrice=总价"), QStringLiteral("StockDate=进货日期"),
               QStringLiteral("IsCheck=审核否"), QStringLiteral("NoSuchField=无")});
    data.bind(QStringLiteral("dbt"), header,
              {QStringLiteral("ID=出货单号"), QStringLiteral("Money=大写金额")});
    // A program variable, resolved by a bare [CompanyName] or by [<CompanyName>] without a
    // data-set prefix.
    data.setVariable(QStringLiteral("CompanyName"), QStringLiteral("沃拓商贸"));
    return data;
}

} // namespace

// Each private slot is a test, and a slot named X_data supplies rows to X, which QtTest runs once
// per row.
class TestReportExpressions : public QObject
{
    Q_OBJECT

private slots:
    void memoText_data();
    void memoText();
    void failingExpressionsPrintEmptyWithAMessage_data();
    void failingExpressionsPrintEmptyWithAMessage();
    void aliasesReplaceFieldNames();
    void floatPatterns_data();
    void floatPatterns();
    void formatSpecs_data();
    void formatSpecs();
    void dateTimePatterns_data();
    void dateTimePatterns();
    void displayFormats_data();
    void displayFormats();
    void plainTexts_data();
    void plainTexts();
};

void TestReportExpressions::memoText_data()
{
    // The columns are the memo text, the dbs row made current before evaluation, and the exact
    // expected output.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");

    // Text outside brackets is copied unchanged, even when it matches an alias.
    QTest::newRow("literal only") << QStringLiteral("商品名称") << 0 << QStringLiteral("商品名称");
    QTest::newRow("field by alias") << QStringLiteral("[dbs.\"商品名称\"]") << 1
                                    << QStringLiteral("A4复印纸");
    QTest::newRow("text around fields") << QStringLiteral("品名：[dbs.\"商品名称\"]，数量：[dbs.\"数量\"]")
                                        << 1 << QStringLiteral("品名：A4复印纸，数量：2.5");
    // Angle brackets mark a field reference inside a larger expression: row 0's amount of 10 times
    // 2 gives 20.
    QTest::newRow("reference in angle brackets")
        << QStringLiteral("[<dbs.\"数量\"> * 2]") << 0 << QStringLiteral("20");
    // Money prints without trailing zeros, so raw 12345000 gives 1234.5.
    QTest::newRow("money plain") << QStringLiteral("[dbs.\"总价\"]") << 0 << QStringLiteral("1234.5");
    QTest::newRow("null prints empty") << QStringLiteral("<[dbs.\"Remark\"]>") << 0 << QStringLiteral("<>");
    // Boolean fields print their true-text when no display format is given; plainTexts checks the
    // false counterpart.
    QTest::newRow("flag") << QStringLiteral("[dbs.\"审核否\"]") << 0 << QStringLiteral("是");
    QTest::newRow("other data set") << QStringLiteral("[dbt.\"出货单号\"]") << 2
                                    << QStringLiteral("XS240305143000");
    // Page, TotalPages and Line values come from setSystemValue in memoText, which sets the Page#
    // and Page forms separately.
    QTest::newRow("page numbers") << QStringLiteral("第[Page#]页/共[TotalPages#]页") << 0
                                  << QStringLiteral("第2页/共3页");
    QTest::newRow("page without hash") << QStringLiteral("[Page]/[TotalPages]") << 0 << QStringLiteral("2/3");
    QTest::newRow("line number") << QStringLiteral("[Line#].") << 0 << QStringLiteral("7.");
    QTest::newRow("date and time") << QStringLiteral("[Date] [Time]") << 0
                                   << QStringLiteral("2024-03-05 14:30:09");
    QTest::newRow("program variable") << QStringLiteral("[CompanyName]") << 0 << QStringLiteral("沃拓商贸");
    QTest::newRow("variable in angle brackets")
        << QStringLiteral("[<CompanyName>]") << 0 << QStringLiteral("沃拓商贸");

    // Aggregates run over all three dbs rows regardless of the current row: 1234.5 + 50 - 2 =
    // 1282.5. The band name MasterData1 may be omitted, as the MAX case shows.
    QTest::newRow("sum") << QStringLiteral("[SUM(<dbs.\"总价\">,MasterData1)]") << 0
                         << QStringLiteral("1282.5");
    QTest::newRow("count") << QStringLiteral("[COUNT(MasterData1)]") << 0 << QStringLiteral("3");
    QTest::newRow("min") << QStringLiteral("[MIN(<dbs.\"数量\">,MasterData1)]") << 0 << QStringLiteral("2.5");
    QTest::newRow("max") << QStringLiteral("[MAX(<dbs.\"总价\">)]") << 0 << QStringLiteral("1234.5");
    // The average of 10, 2.5 and 4 is 16.5 / 3 = 5.5, and MIN picks 2.5 from the same column.
    QTest::newRow("avg") << QStringLiteral("[AVG(<dbs.\"数量\">,MasterData1)]") << 0 << QStringLiteral("5.5");
    // The aggregated expression may be arithmetic and a third argument is accepted: (10 + 2.5 + 4)
    // * 2 = 33.
    QTest::newRow("sum of a product")
        << QStringLiteral("[SUM(<dbs.\"数量\"> * 2,MasterData1,0)]") << 0 << QStringLiteral("33");
    // A #n suffix inside the brackets formats the result with a Format-style spec, here thousands
    // grouping and two decimals, so 1282.5 becomes 1,282.50.
    QTest::newRow("sum formatted inline") << QStringLiteral("合计：[SUM(<dbs.\"总价\">,MasterData1) #n%2.2n]")
                                          << 0 << QStringLiteral("合计：1,282.50");

    QTest::newRow("inline money") << QStringLiteral("[<dbs.\"总价\"> #n%2.2m]") << 0
                                  << QStringLiteral("￥1,234.50");
    // After #n, text without % is a FormatFloat pattern. Row 2 holds raw -20000, so the output is
    // -2.00.
    QTest::newRow("inline pattern") << QStringLiteral("[dbs.\"总价\" #n#,##0.00]") << 2
                                    << QStringLiteral("-2.00");
    // #d takes a date pattern in which nn is minutes: row 2's 2024-03-07 09:05 gives the day text
    // and 09:05.
    QTest::newRow("inline date") << QStringLiteral("[dbs.\"进货日期\" #dyyyy年m月d日 hh:nn]") << 2
                                 << QStringLiteral("2024年3月7日 09:05");
    QTest::newRow("inline time") << QStringLiteral("[Time #dhh:nn]") << 0 << QStringLiteral("14:30");
    // #b takes false-text,true-text. Row 1's flag is false, so the first text prints.
    QTest::newRow("inline boolean") << QStringLiteral("[dbs.\"审核否\" #b未审核,已审核]") << 1
                                    << QStringLiteral("未审核");
    // A # at the end of a system name such as Page# belongs to the name and does not start a
    // format suffix.
    QTest::newRow("page hash is no format") << QStringLiteral("[Page#]") << 0 << QStringLiteral("2");

    // Slash is real division, so the expression gives 9 - 0.5 = 8.5.
    QTest::newRow("arithmetic") << QStringLiteral("[(1 + 2) * 3 - 4 / 8]") << 0 << QStringLiteral("8.5");
    // div and mod are integer operators: 17 = 3 * 5 + 2.
    QTest::newRow("div and mod") << QStringLiteral("[17 div 5]-[17 mod 5]") << 0 << QStringLiteral("3-2");
    QTest::newRow("negative") << QStringLiteral("[-<dbs.\"数量\">]") << 1 << QStringLiteral("-2.5");
    // IntToStr turns the count 3 into text before the join, while the next case shows a number
    // joined directly to text with +.
    QTest::newRow("text joined") << QStringLiteral("['共' + IntToStr(COUNT(MasterData1)) + '条']") << 0
                                 << QStringLiteral("共3条");
    QTest::newRow("number joined to text")
        << QStringLiteral("[<dbs.\"数量\"> + '件']") << 1 << QStringLiteral("2.5件");
    // A doubled single quote inside a literal yields one quote, and the next case shows that a ]
    // inside quotes does not close the expression.
    QTest::newRow("quote in text") << QStringLiteral("['It''s']") << 0 << QStringLiteral("It's");
    QTest::newRow("bracket inside quotes") << QStringLiteral("[ 'a]b' ]") << 0 << QStringLiteral("a]b");
    // Row 1's amount of 2.5 is not above 5, so IIF returns its third argument.
    QTest::newRow("iif") << QStringLiteral("[IIF(<dbs.\"数量\"> > 5, '多', '少')]") << 1
                         << QStringLiteral("少");
    QTest::newRow("comparison and logic")
        << QStringLiteral("[IIF((<dbs.\"数量\"> >= 10) and not (1 = 2), 'y', 'n')]") << 0
        << QStringLiteral("y");
    QTest::newRow("text comparison") << QStringLiteral("[IIF(<dbs.\"商品名称\"> <> 'A4复印纸', 'x', 'o')]")
                                     << 1 << QStringLiteral("o");
    QTest::newRow("FormatFloat") << QStringLiteral("[FormatFloat('#,##0.00', 1234567.891)]") << 0
                                 << QStringLiteral("1,234,567.89");
    QTest::newRow("Format") << QStringLiteral("[Format('%s：%d件', [<dbs.\"商品名称\">, <dbs.\"数量\">])]")
                            << 0 << QStringLiteral("得力中性笔：10件");
    QTest::newRow("FormatDateTime") << QStringLiteral("[FormatDateTime('yyyy/mm/dd', <dbs.\"进货日期\">)]")
                                    << 1 << QStringLiteral("2024/03/06");
    QTest::newRow("DateToStr") << QStringLiteral("[DateToStr(<dbs.\"进货日期\">)]") << 0
                               << QStringLiteral("2024-03-05");
    // Copy is 1-based, taking six characters from position 3 of the header ID. Pos also counts
    // from 1, so 'b' is found at 2.
    QTest::newRow("Copy Length Pos")
        << QStringLiteral("[Copy(<dbt.\"出货单号\">, 3, 6)] [Length('abc')] [Pos('b', 'abc')]") << 0
        << QStringLiteral("240305 3 2");
    QTest::newRow("case and trim") << QStringLiteral("[UpperCase('ab')][LowerCase('CD')][Trim('  e ')]") << 0
                                   << QStringLiteral("ABcde");
    // Copy clamps huge or negative positions and counts instead of failing. A start of -1e300 acts
    // as the first character and takes two, a count of 1e300 takes the rest, and a start of 1e300
    // yields empty text.
    QTest::newRow("Copy past either end")
        << QStringLiteral("[Copy('商品名称',-1e300,2)][Copy('abc',2,1e300)][Copy('abc',1e300,1)]") << 0
        << QStringLiteral("商品bc");
    // Round takes 2.5 to 3, Trunc drops the fraction toward zero, and Frac keeps only the
    // fractional part.
    QTest::newRow("rounding") << QStringLiteral("[Round(2.5)] [Trunc(-2.7)] [Abs(-3)] [Frac(2.25)]") << 0
                              << QStringLiteral("3 -2 3 0.25");

    // Malformed brackets are not errors: an unclosed [, an unclosed quote or an empty [] prints
    // literally. memoText also requires that no error message is produced for them.
    QTest::newRow("unclosed bracket is text") << QStringLiteral("单价[元") << 0 << QStringLiteral("单价[元");
    QTest::newRow("unclosed quote is text") << QStringLiteral("['abc]") << 0 << QStringLiteral("['abc]");
    QTest::newRow("empty bracket is text") << QStringLiteral("[]") << 0 << QStringLiteral("[]");
}

void TestReportExpressions::memoText()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    // Each row builds its own data, so no case sees state left by another.
    const ReportDataSets data = sampleData();
    BasicExpressionContext context(data);
    // Only dbs gets a current row; dbt is read from its single record.
    context.setRow(QStringLiteral("dbs"), row);
    context.setSystemValue(QStringLiteral("Page#"), 2);
    context.setSystemValue(QStringLiteral("Page"), 2);
    context.setSystemValue(QStringLiteral("TotalPages#"), 3);
    context.setSystemValue(QStringLiteral("TotalPages"), 3);
    context.setSystemValue(QStringLiteral("Line#"), 7);
    // Fixing the clock makes [Date] and [Time] deterministic, giving 2024-03-05 and 14:30:09.
    context.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 9)));
    QStringList errors;
    // evaluate takes the context, a default display format and an error list. Any message appended
    // fails the case through QVERIFY2, which prints the messages.
    QCOMPARE(TextTemplate::parse(text).evaluate(context, {}, &errors), expected);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestReportExpressions::failingExpressionsPrintEmptyWithAMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("message");
    // printed is what remains after the failing expression is blanked, and the literal text around
    // it survives, so a[foo]b gives ab. message need only be contained in the single error.
    QTest::newRow("unknown name") << QStringLiteral("a[foo]b") << QStringLiteral("ab")
                                  << QStringLiteral("未知的名称“foo”");
    QTest::newRow("unknown field") << QStringLiteral("[dbs.\"品牌\"]") << QString()
                                   << QStringLiteral("找不到字段 dbs.\"品牌\"");
    // An unbound data-set name reports the same missing-field message as an unknown field.
    QTest::newRow("unbound data set")
        << QStringLiteral("[abc.\"x\"]") << QString() << QStringLiteral("找不到字段 abc.\"x\"");
    QTest::newRow("division by zero") << QStringLiteral("[1/0]") << QString() << QStringLiteral("除数为零");
    // div, mod, Trunc and Round must fit a signed 64-bit integer. 1e19 is above the maximum of
    // about 9.22e18, so each of these cases reports out of range instead of printing a result.
    QTest::newRow("div beyond 64 bits")
        << QStringLiteral("[1e19 div 3]") << QString() << QStringLiteral("计算结果超出范围");
    QTest::newRow("mod of a number beyond 64 bits")
        << QStringLiteral("[7 mod -1e300]") << QString() << QStringLiteral("计算结果超出范围");
    QTest::newRow("Trunc beyond 64 bits")
        << QStringLiteral("[Trunc(1e30)]") << QString() << QStringLiteral("计算结果超出范围");
    QTest::newRow("Round beyond 64 bits")
        << QStringLiteral("[Round(-1e19)]") << QString() << QStringLiteral("计算结果超出范围");
    QTest::newRow("syntax") << QStringLiteral("[(1+]") << QString() << QStringLiteral("表达式不完整");
    // The message shows the function name in lower case even though the memo wrote Foo.
    QTest::newRow("unknown function")
        << QStringLiteral("[Foo(1)]") << QString() << QStringLiteral("未知的函数“foo”");
    QTest::newRow("wrong argument count")
        << QStringLiteral("[IIF(1, 2)]") << QString() << QStringLiteral("参数个数不对");
    // Text is not converted to a number in arithmetic; in contrast, displayFormats formats
    // numeric-looking text.
    QTest::newRow("text as number") << QStringLiteral("[<dbs.\"商品名称\"> * 2]") << QString()
                                    << QStringLiteral("不是数字");
    QTest::newRow("unclosed reference")
        << QStringLiteral("[<dbs.\"数量\"]") << QString() << QStringLiteral("“<”没有对应的“>”");
    // Each bracketed expression fails on its own: [1] still prints and only [x] adds a message.
    QTest::newRow("one of two fails")
        << QStringLiteral("[1]+[x]") << QStringLiteral("1+") << QStringLiteral("未知的名称“x”");
}

void TestReportExpressions::failingExpressionsPrintEmptyWithAMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QFETCH(QString, message);
    const ReportDataSets data = sampleData();
    BasicExpressionContext context(data);
    QStringList errors;
    QCOMPARE(TextTemplate::parse(text).evaluate(context, {}, &errors), printed);
    // Exactly one message is expected per failing case, so a failure must not also report
    // follow-on errors.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
}

void TestReportExpressions::aliasesReplaceFieldNames()
{
    const ReportDataSets data = sampleData();
    // Lookup by data-set name ignores case, so DBS finds dbs, and fieldForName likewise accepts
    // name for Name.
    const BoundDataSet *dbs = data.find(QStringLiteral("DBS"));
    QVERIFY(dbs);
    // Exposed names list the aliases in column order, using the field's own name where it has no
    // alias.
    QCOMPARE(dbs->exposedNames(),
             (QStringList{QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("总价"),
                          QStringLiteral("进货日期"), QStringLiteral("审核否"), QStringLiteral("Remark")}));
    QCOMPARE(dbs->fieldForName(QStringLiteral("商品名称")), 0);
    QCOMPARE(dbs->fieldForName(QStringLiteral("name")), 0); // the field's own name still works
    QCOMPARE(dbs->fieldForName(QStringLiteral("无")), -1);  // an alias of a missing field is ignored

    // Rebinding replaces the aliases.
    ReportDataSets rebound = sampleData();
    // Rebinding under an existing name replaces the whole alias list and adds no third binding, so
    // the count stays 2. sharedData supplies the data set of the first binding.
    rebound.bind(QStringLiteral("dbs"), dbs->sharedData(), {QStringLiteral("Name=名称")});
    QCOMPARE(rebound.find(QStringLiteral("dbs"))->fieldForName(QStringLiteral("商品名称")), -1);
    QCOMPARE(rebound.find(QStringLiteral("dbs"))->fieldForName(QStringLiteral("名称")), 0);
    QCOMPARE(rebound.names().size(), 2);
}

void TestReportExpressions::floatPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // FormatFloatPattern rounds to the decimals the pattern shows, so 3.14159 with 0.00 gives
    // 3.14.
    QTest::newRow("two decimals") << QStringLiteral("0.00") << 3.14159 << QStringLiteral("3.14");
    QTest::newRow("thousands") << QStringLiteral("#,##0.00") << 1234567.5 << QStringLiteral("1,234,567.50");
    // Sections are separated by ; in the order positive;negative;zero. A leading comma with no
    // digit before it still turns on thousands grouping, so 1234.5 becomes the currency sign
    // followed by 1,234.50.
    QTest::newRow("money pattern") << QStringLiteral("￥,0.00;￥-,0.00") << 1234.5
                                   << QStringLiteral("￥1,234.50");
    QTest::newRow("money negative") << QStringLiteral("￥,0.00;￥-,0.00") << -1234.5
                                    << QStringLiteral("￥-1,234.50");
    // With one section a negative value keeps its minus, and -2.25 rounds away from zero to -2.3.
    // The next case shows that -0.01 rounds to zero and loses the sign.
    QTest::newRow("one section negative") << QStringLiteral("0.0") << -2.25 << QStringLiteral("-2.3");
    QTest::newRow("negative shows zero") << QStringLiteral("0.0") << -0.01 << QStringLiteral("0.0");
    QTest::newRow("optional decimals") << QStringLiteral("0.##") << 2.5 << QStringLiteral("2.5");
    QTest::newRow("optional decimals whole") << QStringLiteral("0.##") << 2.0 << QStringLiteral("2");
    QTest::newRow("text around") << QStringLiteral("共0条") << 12.0 << QStringLiteral("共12条");
    QTest::newRow("quoted text") << QStringLiteral("0'个'") << 3.0 << QStringLiteral("3个");
    // The third section is used for zero, and its quoted text prints without any digits.
    QTest::newRow("zero section") << QStringLiteral("0.00;-0.00;'无'") << 0.0 << QStringLiteral("无");
    // A # as the only integer digit drops the leading zero, while 000 pads to three digits.
    QTest::newRow("no integer digit") << QStringLiteral("#.00") << 0.5 << QStringLiteral(".50");
    QTest::newRow("padded") << QStringLiteral("000") << 7.0 << QStringLiteral("007");
    // An empty pattern falls back to plain number text.
    QTest::newRow("empty pattern") << QString() << 1.5 << QStringLiteral("1.5");
}

void TestReportExpressions::floatPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloatPattern(pattern, value), expected);
}

void TestReportExpressions::formatSpecs_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("expected");
    // FormatSpec reads printf-like %width.precision type specs. n adds thousands grouping with two
    // decimals by default, and m adds the currency sign with the minus after it.
    QTest::newRow("%2.2n") << QStringLiteral("%2.2n") << QVariantList{1234.567} << QStringLiteral("1,234.57");
    QTest::newRow("%n default precision")
        << QStringLiteral("%n") << QVariantList{1000} << QStringLiteral("1,000.00");
    QTest::newRow("%2.2f") << QStringLiteral("%2.2f") << QVariantList{3.14159} << QStringLiteral("3.14");
    // %.0f rounds, so 2.6 gives 3, and %.3d pads an integer to three digits.
    QTest::newRow("%.0f") << QStringLiteral("%.0f") << QVariantList{2.6} << QStringLiteral("3");
    QTest::newRow("%d") << QStringLiteral("%d") << QVariantList{42} << QStringLiteral("42");
    QTest::newRow("%.3d") << QStringLiteral("%.3d") << QVariantList{7} << QStringLiteral("007");
    QTest::newRow("%m") << QStringLiteral("%m") << QVariantList{-5.5} << QStringLiteral("￥-5.50");
    // Money values are formatted by their decimal value: raw 98765432 is 9876.5432, which rounds
    // to 9,876.54.
    QTest::newRow("money value") << QStringLiteral("%2.2n")
                                 << QVariantList{QVariant::fromValue(Money::fromRaw(98765432))}
                                 << QStringLiteral("9,876.54");
    // A width pads on the left, and a - flag pads on the right instead.
    QTest::newRow("width") << QStringLiteral("[%5d]") << QVariantList{42} << QStringLiteral("[   42]");
    QTest::newRow("left") << QStringLiteral("[%-5s]") << QVariantList{QStringLiteral("ab")}
                          << QStringLiteral("[ab   ]");
    // %% prints one percent sign, and a missing argument prints as empty rather than failing.
    QTest::newRow("several") << QStringLiteral("%s共%d件，%%") << QVariantList{QStringLiteral("笔"), 3}
                             << QStringLiteral("笔共3件，%");
    QTest::newRow("missing argument")
        << QStringLiteral("%s-%s") << QVariantList{QStringLiteral("a")} << QStringLiteral("a-");
}

void TestReportExpressions::formatSpecs()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(FormatSpec(format, arguments), expected);
}

void TestReportExpressions::dateTimePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Every pattern formats 2024-03-05 09:07:08, a Tuesday, as passed in dateTimePatterns.
    QTest::newRow("iso") << QStringLiteral("yyyy-mm-dd") << QStringLiteral("2024-03-05");
    QTest::newRow("short") << QStringLiteral("yy/m/d") << QStringLiteral("24/3/5");
    QTest::newRow("chinese") << QStringLiteral("yyyy年m月d日") << QStringLiteral("2024年3月5日");
    // mm right after an hour field means minutes; elsewhere it is the month, as in yyyy-mm-dd.
    QTest::newRow("minutes after hours") << QStringLiteral("hh:mm:ss") << QStringLiteral("09:07:08");
    QTest::newRow("n is minutes") << QStringLiteral("h:nn") << QStringLiteral("9:07");
    QTest::newRow("weekday") << QStringLiteral("dddd") << QStringLiteral("星期二");
    QTest::newRow("quoted") << QStringLiteral("'日期：'yyyy") << QStringLiteral("日期：2024");
    QTest::newRow("month name") << QStringLiteral("mmmm") << QStringLiteral("三月");
    // am/pm is replaced by the morning or afternoon text, and h is the unpadded hour.
    QTest::newRow("am pm") << QStringLiteral("am/pm h点") << QStringLiteral("上午 9点");
}

void TestReportExpressions::dateTimePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTimePattern(pattern, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 8))), expected);
}

void TestReportExpressions::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ReportDisplayFormat>("format");
    QTest::addColumn<QString>("expected");
    // A default ReportDisplayFormat leaves the value as plain text.
    QTest::newRow("text") << QVariant(12.5) << ReportDisplayFormat{} << QStringLiteral("12.5");
    QTest::newRow("numeric Format") << QVariant(12.5)
                                    << ReportDisplayFormat{FormatKind::Numeric, QStringLiteral("%2.2n")}
                                    << QStringLiteral("12.50");
    // Pattern text without % is treated as a FormatFloat pattern, while %2.2n goes through
    // FormatSpec; fromYuan(1234) prints with two decimals under the pattern.
    QTest::newRow("numeric pattern") << QVariant::fromValue(Money::fromYuan(1234))
                                     << ReportDisplayFormat{FormatKind::Numeric,
                                                            QStringLiteral("￥,0.00;￥-,0.00")}
                                     << QStringLiteral("￥1,234.00");
    // Numeric formats leave non-numeric text as it is but format text that parses as a number, so
    // 3.5 becomes 3.50.
    QTest::newRow("numeric text stays")
        << QVariant(QStringLiteral("无")) << ReportDisplayFormat{FormatKind::Numeric, QStringLiteral("%2.2n")}
        << QStringLiteral("无");
    QTest::newRow("numeric from text")
        << QVariant(QStringLiteral("3.5")) << ReportDisplayFormat{FormatKind::Numeric, QStringLiteral("0.00")}
        << QStringLiteral("3.50");
    // DateTime formats parse ISO-like text first, and an empty pattern prints the date as
    // yyyy-mm-dd.
    QTest::newRow("date from iso text")
        << QVariant(QStringLiteral("2024-03-05 14:30:00"))
        << ReportDisplayFormat{FormatKind::DateTime, QStringLiteral("yyyy-mm-dd")}
        << QStringLiteral("2024-03-05");
    QTest::newRow("date default") << QVariant(QDate(2024, 3, 5))
                                  << ReportDisplayFormat{FormatKind::DateTime, QString()}
                                  << QStringLiteral("2024-03-05");
    // Boolean patterns are false-text,true-text, and numbers count as booleans, with 0 choosing
    // the first text.
    QTest::newRow("boolean true") << QVariant(true)
                                  << ReportDisplayFormat{FormatKind::Boolean, QStringLiteral("否,是")}
                                  << QStringLiteral("是");
    QTest::newRow("boolean number") << QVariant(0)
                                    << ReportDisplayFormat{FormatKind::Boolean, QStringLiteral("否,是")}
                                    << QStringLiteral("否");
    // A null value prints empty whatever the format.
    QTest::newRow("null") << QVariant() << ReportDisplayFormat{FormatKind::Numeric, QStringLiteral("%2.2n")}
                          << QString();
}

void TestReportExpressions::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(ReportDisplayFormat, format);
    QFETCH(QString, expected);
    QCOMPARE(ApplyDisplayFormat(value, format), expected);

    // A memo's display format applies to each of its expressions, not to its literal text.
    const ReportDataSets data = sampleData();
    BasicExpressionContext context(data);
    // The value is bound under the system name v, so the memo [v] passes through the same
    // formatting path.
    context.setSystemValue(QStringLiteral("v"), value);
    // A nullptr error list is accepted. The format argument applies to [v] only, while the literal
    // prefix stays unformatted.
    QCOMPARE(TextTemplate::parse(QStringLiteral("值[v]")).evaluate(context, format, nullptr),
             QStringLiteral("值") + expected);
}

void TestReportExpressions::plainTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // PlainText trims trailing zeros from money, so raw 125000 gives 12.5, and raw -5 keeps four
    // decimals as -0.0005.
    QTest::newRow("money trims zeros")
        << QVariant::fromValue(Money::fromRaw(125000)) << QStringLiteral("12.5");
    QTest::newRow("negative money") << QVariant::fromValue(Money::fromRaw(-5)) << QStringLiteral("-0.0005");
    QTest::newRow("whole double") << QVariant(3.0) << QStringLiteral("3");
    // Floating-point drift is hidden, so 0.1 + 0.2 prints 0.3, while a large value still keeps its
    // fraction, as 123456789012.5 shows.
    QTest::newRow("sum drift hidden") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
    QTest::newRow("large double") << QVariant(123456789012.5) << QStringLiteral("123456789012.5");
    QTest::newRow("int") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
                               << QStringLiteral("2024-01-02 03:04:05");
    // A date-time at midnight prints only its date, while other times print as yyyy-mm-dd
    // hh:mm:ss.
    QTest::newRow("midnight is a date")
        << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))) << QStringLiteral("2024-01-02");
    QTest::newRow("flag false") << QVariant(false) << QStringLiteral("否");
    // A byte array has no text form and prints empty.
    QTest::newRow("bytes") << QVariant(QByteArray("\xff\xd8")) << QString();
}

void TestReportExpressions::plainTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(PlainText(value), expected);
}

// Generates main, which runs every private slot of the test object. The .moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestReportExpressions)
#include "tst_report_expressions.moc"
