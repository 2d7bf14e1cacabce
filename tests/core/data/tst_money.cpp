/*
 * Tests Money's four-decimal fixed-point value and the helpers that write amounts and quantities
 * out as doubles. Raw values count ten-thousandths, so 1.2345 is raw 12345. round4 breaks exact
 * ties toward the even raw value, writtenMoney breaks them away from zero, and writtenQuantity
 * follows the binary double it is given.
 */
#include "data/money.h"

#include <QtTest>

using namespace quorlin;

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void round4TiesToEven_data()
    {
        QTest::addColumn<QString>("value"); // parsed as long double, so the decimal is exact enough
        QTest::addColumn<qint64>("raw");
        QTest::newRow("plain") << "1.2345" << qint64(12345);
        // 0.00005 is raw 0.5, and the tie goes to even 0. Likewise 0.00015 is 1.5 and goes to 2,
        // and -0.00025 is -2.5 and goes to -2.
        QTest::newRow("half down to even") << "0.00005" << qint64(0);
        QTest::newRow("half up to even") << "0.00015" << qint64(2);
        QTest::newRow("above half") << "0.000051" << qint64(1);
        QTest::newRow("negative half to even") << "-0.00025" << qint64(-2);
        // -1234.56789 is -12345678.9 ten-thousandths, and it rounds to the nearer value -12345679.
        QTest::newRow("negative") << "-1234.56789" << qint64(-12345679);
        QTest::newRow("large") << "123456789012.3456" << qint64(1234567890123456);
    }
    void round4TiesToEven()
    {
        QFETCH(QString, value);
        QFETCH(qint64, raw);
        const long double v = std::strtold(value.toLatin1().constData(), nullptr);
        QCOMPARE(Money::round4(v).raw(), raw);
    }

    void arithmeticIsExact()
    {
        Money sum;
        for (int i = 0; i < 1000; ++i)
            sum += Money::fromDouble(0.1);
        // Adding 0.1 a thousand times as doubles would drift. With each addend held as raw 1000,
        // the sum is exactly raw 100000, which is 100 yuan.
        QCOMPARE(sum, Money::fromYuan(100));
        QCOMPARE((Money::fromYuan(5) - Money::fromDouble(7.25)).toDouble(), -2.25);
        QVERIFY(Money::fromDouble(0.0001) > Money());
    }

    void writtenMoneyRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("written");
        QTest::newRow("two decimals") << 1.2345 << 2 << 1.23;
        // The binary double for 1.235 lies slightly below 1.235. The test expects 1.24 because
        // rounding starts from the four-decimal Money value 1.2350, where the tie is exact.
        QTest::newRow("half up") << 1.235 << 2 << 1.24;
        QTest::newRow("negative half") << -1.235 << 2 << -1.24;
        QTest::newRow("zero decimals") << 2.5 << 0 << 3.0;
        QTest::newRow("four decimals keep all") << 1.2345 << 4 << 1.2345;
        QTest::newRow("eight decimals keep all") << 1.2345 << 8 << 1.2345;
        // A decimals count above the kept range still yields the full four-decimal value, 1.2345.
        QTest::newRow("out of range clamps") << 1.2345 << 11 << 1.2345;
    }
    void writtenMoneyRoundsHalfAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, written);
        QCOMPARE(writtenMoney(Money::fromDouble(value), decimals), written);
    }

    void writtenQuantity_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("written");
        QTest::newRow("two") << 2.345678 << 2 << 2.35;
        QTest::newRow("zero") << 2.6 << 0 << 3.0;
        QTest::newRow("negative") << -0.125 << 1
                                  << -0.1; // the binary value of -0.125 is exact: printf rounds to even
        QTest::newRow("whole") << 10.0 << 4 << 10.0;
        QTest::newRow("whole, no decimals") << -7.0 << 0 << -7.0;
        QTest::newRow("whole, large") << 123456789012.0 << 2 << 123456789012.0;
        // 4.999999 to two decimals rounds up to 5.00. 5.004 rounds down to 5.00. Both come out as
        // the whole number 5.0.
        QTest::newRow("just below whole") << 4.999999 << 2 << 5.0;
        QTest::newRow("just above whole") << 5.004 << 2 << 5.0;
    }
    void writtenQuantity()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, written);
        QCOMPARE(quorlin::writtenQuantity(value, decimals), written);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
