/*
 * Data-driven checks of three money helpers: MoneyFormat builds a display pattern for a count of
 * decimals, FormatMoney renders a Money made from a raw count of ten-thousandths of a yuan, and
 * ClampDecimals pins a decimals value into range. Each _data slot fills a table of named columns
 * and rows, and its partner slot fetches those columns and makes one comparison per row. The rows
 * fix rounding, sign, digit grouping, the qint64 extremes and what happens to decimals outside 0
 * to 8.
 */
#include "data/money_format.h"

#include <QTest>

#include <limits>

using namespace quorlin;

class TestMoneyFormat : public QObject
{
    Q_OBJECT

private slots:
    void moneyFormat_data();
    void moneyFormat();
    void formatMoney_data();
    void formatMoney();
    void clampDecimals_data();
    void clampDecimals();
};

void TestMoneyFormat::moneyFormat_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("pattern");

    // Each pattern has a positive and a negative section split by a semicolon, with as many zeros
    // after the point as there are decimals, and no point at all for zero.
    QTest::newRow("0") << 0 << QStringLiteral("￥,0;￥-,0");
    QTest::newRow("1") << 1 << QStringLiteral("￥,0.0;￥-,0.0");
    QTest::newRow("2") << 2 << QStringLiteral("￥,0.00;￥-,0.00");
    QTest::newRow("3") << 3 << QStringLiteral("￥,0.000;￥-,0.000");
    QTest::newRow("4") << 4 << QStringLiteral("￥,0.0000;￥-,0.0000");
    QTest::newRow("5") << 5 << QStringLiteral("￥,0.00000;￥-,0.00000");
    QTest::newRow("6") << 6 << QStringLiteral("￥,0.000000;￥-,0.000000");
    QTest::newRow("7") << 7 << QStringLiteral("￥,0.0000000;￥-,0.0000000");
    QTest::newRow("8") << 8 << QStringLiteral("￥,0.00000000;￥-,0.00000000");
    // Out of range, the pattern falls back to two decimals rather than to the nearest bound,
    // unlike ClampDecimals below.
    QTest::newRow("9 falls back to two") << 9 << QStringLiteral("￥,0.00;￥-,0.00");
    QTest::newRow("-1 falls back to two") << -1 << QStringLiteral("￥,0.00;￥-,0.00");
}

void TestMoneyFormat::moneyFormat()
{
    QFETCH(int, decimals);
    QFETCH(QString, pattern);
    QCOMPARE(MoneyFormat(decimals), pattern);
}

void TestMoneyFormat::formatMoney_data()
{
    QTest::addColumn<qint64>("raw"); // ten-thousandths of a yuan
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");

    // 12345000 ten-thousandths is 1234.5000 yuan, shown at two decimals as 1,234.50.
    QTest::newRow("two decimals") << qint64(12345000) << 2 << QStringLiteral("￥1,234.50");
    QTest::newRow("negative") << qint64(-12345000) << 2 << QStringLiteral("￥-1,234.50");
    QTest::newRow("zero") << qint64(0) << 2 << QStringLiteral("￥0.00");
    QTest::newRow("zero, no decimals") << qint64(0) << 0 << QStringLiteral("￥0");
    QTest::newRow("below a thousand") << qint64(9990000) << 2 << QStringLiteral("￥999.00");
    QTest::newRow("a thousand") << qint64(10000000) << 2 << QStringLiteral("￥1,000.00");
    // 10000000000 ten-thousandths is 1000000 yuan, so two group separators appear.
    QTest::newRow("a million") << qint64(10000000000) << 2 << QStringLiteral("￥1,000,000.00");

    // Half away from zero on the exact decimal value.
    QTest::newRow("no decimals, half up") << qint64(12345000) << 0 << QStringLiteral("￥1,235");
    // Rounding is symmetric: -1234.5 goes to -1235, not to -1234.
    QTest::newRow("no decimals, negative half") << qint64(-12345000) << 0 << QStringLiteral("￥-1,235");
    QTest::newRow("no decimals, below half") << qint64(12344999) << 0 << QStringLiteral("￥1,234");
    // 50 ten-thousandths is 0.0050 yuan, exactly half of the last shown digit, so it rounds up to
    // 0.01.
    QTest::newRow("half a fen") << qint64(50) << 2 << QStringLiteral("￥0.01");
    QTest::newRow("negative half a fen") << qint64(-50) << 2 << QStringLiteral("￥-0.01");
    QTest::newRow("below half a fen") << qint64(49) << 2 << QStringLiteral("￥0.00");
    // -0.0049 rounds to zero, and a zero result is shown without a minus sign.
    QTest::newRow("negative rounding to zero has no sign") << qint64(-49) << 2 << QStringLiteral("￥0.00");
    // 999.9950 rounds to 1000.00, so the carry adds a digit and a new thousands group.
    QTest::newRow("carry into a new group") << qint64(9999950) << 2 << QStringLiteral("￥1,000.00");
    QTest::newRow("one decimal") << qint64(12345678) << 1 << QStringLiteral("￥1,234.6");
    QTest::newRow("three decimals") << qint64(12345678) << 3 << QStringLiteral("￥1,234.568");
    QTest::newRow("four decimals") << qint64(12345678) << 4 << QStringLiteral("￥1,234.5678");
    QTest::newRow("small fraction, four decimals") << qint64(5) << 4 << QStringLiteral("￥0.0005");
    // Beyond the four stored digits the fraction is padded with zeros: 1234.5678 becomes
    // 1234.56780000.
    QTest::newRow("eight decimals") << qint64(12345678) << 8 << QStringLiteral("￥1,234.56780000");
    QTest::newRow("negative, eight decimals") << qint64(-1) << 8 << QStringLiteral("￥-0.00010000");
    // FormatMoney shares the two-decimal fallback of MoneyFormat for decimals above 8 or below 0.
    QTest::newRow("nine decimals shows two") << qint64(12345000) << 9 << QStringLiteral("￥1,234.50");
    QTest::newRow("-1 decimals shows two") << qint64(12345000) << -1 << QStringLiteral("￥1,234.50");

    const qint64 largest = std::numeric_limits<qint64>::max();  // 922337203685477.5807
    const qint64 smallest = std::numeric_limits<qint64>::min(); // -922337203685477.5808
    QTest::newRow("largest, two decimals") << largest << 2 << QStringLiteral("￥922,337,203,685,477.58");
    // .5807 at zero decimals rounds the integer part up to 922,337,203,685,478 without
    // overflowing.
    QTest::newRow("largest, no decimals") << largest << 0 << QStringLiteral("￥922,337,203,685,478");
    QTest::newRow("largest, eight decimals")
        << largest << 8 << QStringLiteral("￥922,337,203,685,477.58070000");
    QTest::newRow("smallest, two decimals") << smallest << 2 << QStringLiteral("￥-922,337,203,685,477.58");
    // .5808 at three decimals rounds away from zero to .581 at the most negative qint64.
    QTest::newRow("smallest, three decimals")
        << smallest << 3 << QStringLiteral("￥-922,337,203,685,477.581");
    QTest::newRow("smallest, eight decimals")
        << smallest << 8 << QStringLiteral("￥-922,337,203,685,477.58080000");
}

void TestMoneyFormat::formatMoney()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    QCOMPARE(FormatMoney(Money::fromRaw(raw), decimals), shown);
}

void TestMoneyFormat::clampDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("clamped");

    // Unlike the formatting helpers, ClampDecimals pins values to the nearest bound: -5 becomes 0
    // and 9 becomes 8.
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("inside") << 3 << 3;
    QTest::newRow("eight") << 8 << 8;
    QTest::newRow("above") << 9 << 8;
}

void TestMoneyFormat::clampDecimals()
{
    QFETCH(int, decimals);
    QFETCH(int, clamped);
    QCOMPARE(ClampDecimals(decimals), clamped);
}

QTEST_GUILESS_MAIN(TestMoneyFormat)
#include "tst_money_format.moc"
