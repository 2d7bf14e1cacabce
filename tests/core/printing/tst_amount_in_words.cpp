/*
 * Table-driven test of AmountInWords, which writes a money amount in Chinese capital numerals with
 * 元, 角 and 分; each data row pairs a double with its expected text and the one test slot compares
 * them. Rows cover grouping by 万 and 亿 with their zeros, fractions, rounding half up to whole fen
 * on the double's exact value, carries into the yuan, negative amounts, and values that are not
 * finite.
 */
#include "printing/amount_in_words.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quorlin;

class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void amountInWords_data();
    void amountInWords();
};

void TestAmountInWords::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    // Whole yuan: group units, inner zeros, empty groups.
    QTest::newRow("zero") << 0.0 << QStringLiteral("零元整");
    QTest::newRow("ten") << 10.0 << QStringLiteral("壹拾元整");
    QTest::newRow("fifteen keeps 壹拾") << 15.0 << QStringLiteral("壹拾伍元整");
    QTest::newRow("hundred") << 100.0 << QStringLiteral("壹佰元整");
    QTest::newRow("inner zeros once") << 1005.0 << QStringLiteral("壹仟零伍元整");
    QTest::newRow("zero before tens") << 1010.0 << QStringLiteral("壹仟零壹拾元整");
    QTest::newRow("trailing zeros silent") << 1200.0 << QStringLiteral("壹仟贰佰元整");
    QTest::newRow("group starting with zero") << 10005.0 << QStringLiteral("壹万零伍元整");
    QTest::newRow("ten thousands") << 100000.0 << QStringLiteral("壹拾万元整");
    QTest::newRow("empty group adds no second zero") << 100000005.0 << QStringLiteral("壹亿零伍元整");
    QTest::newRow("empty units group writes 元") << 100050000.0 << QStringLiteral("壹亿零伍万元整");
    QTest::newRow("万亿 then 零壹亿") << 1000100000000.0 << QStringLiteral("壹万零壹亿元整");
    QTest::newRow("10^12 writes 亿 and 元") << 1e12 << QStringLiteral("壹万亿元整");
    // 9007199254740992 is 2^53, the largest integer below which every integer is exact as a
    // double; all 16 digits are written.
    QTest::newRow("largest exact double integer")
        << 9007199254740992.0 << QStringLiteral("玖仟零柒万壹仟玖佰玖拾贰亿伍仟肆佰柒拾肆万零玖佰玖拾贰元整");
    // 1.2345e16 has a digit at 10^16; it is dropped and the rest, 2345 × 10^12, is written.
    QTest::newRow("digits from 10^16 dropped") << 1.2345e16 << QStringLiteral("贰仟叁佰肆拾伍万亿元整");

    // Fractions.
    QTest::newRow("all units with fraction")
        << 123456789.12 << QStringLiteral("壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分");
    QTest::newRow("jiao without fen ends with 角") << 101010.1 << QStringLiteral("壹拾万壹仟零壹拾元壹角");
    // A zero 角 between 元 and 分 is written as 零.
    QTest::newRow("fen only after yuan") << 3000.07 << QStringLiteral("叁仟元零柒分");
    QTest::newRow("small fen after yuan") << 5.05 << QStringLiteral("伍元零伍分");
    QTest::newRow("yuan and jiao") << 5.5 << QStringLiteral("伍元伍角");
    QTest::newRow("jiao only") << 0.5 << QStringLiteral("伍角");
    QTest::newRow("fen only") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("one fen after yuan") << 1.01 << QStringLiteral("壹元零壹分");

    // Rounding to whole fen: half up on the double's exact value.
    QTest::newRow("exact half fen goes up") << 0.125 << QStringLiteral("壹角叁分");
    QTest::newRow("just below half fen goes down")
        << std::nextafter(0.125, 0.0) << QStringLiteral("壹角贰分");
    // As a double 1.005 lies just under 1.005, so 100.4999… fen rounds down to 100, a whole yuan.
    QTest::newRow("1.005 lies below the half") << 1.005 << QStringLiteral("壹元整");
    QTest::newRow("below half a fen is nothing") << 0.004 << QStringLiteral("零元整");
    QTest::newRow("half a fen is one fen") << 0.005 << QStringLiteral("壹分");
    // 0.995 as a double is 0.99499999999999999555..., below the half fen, so it stays at 99 fen.
    QTest::newRow("0.995 lies below the half") << 0.995 << QStringLiteral("玖角玖分");

    // A fraction rounding to 100 fen carries into the yuan.
    QTest::newRow("1.995 carries") << 1.995 << QStringLiteral("贰元整");
    QTest::newRow("below one yuan carries") << 0.996 << QStringLiteral("壹元整");
    // 9.999 is 999.9 fen, rounding to 1000 fen, which is 10 yuan.
    QTest::newRow("carry adds a digit") << 9.999 << QStringLiteral("壹拾元整");
    QTest::newRow("carry crosses a group") << 9999.996 << QStringLiteral("壹万元整");

    // Negative amounts: 负 and the words of the absolute value.
    QTest::newRow("negative whole") << -15.0 << QStringLiteral("负壹拾伍元整");
    QTest::newRow("negative jiao") << -0.5 << QStringLiteral("负伍角");
    QTest::newRow("negative with fen") << -3000.07 << QStringLiteral("负叁仟元零柒分");
    QTest::newRow("negative carries") << -1.995 << QStringLiteral("负贰元整");
    // The sign is written only when the rounded amount is not zero: −0.004 rounds to 0 fen.
    QTest::newRow("negative rounding to zero has no sign") << -0.004 << QStringLiteral("零元整");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("零元整");

    // Values that are not finite give the same text as zero.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("零元整");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("零元整");
}

void TestAmountInWords::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount), words);
}

QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_amount_in_words.moc"
