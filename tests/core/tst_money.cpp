#include "core/Money.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qor;

namespace {
// Leaves digits in the stack memory the next call will use.
[[gnu::noinline]] int soilStack() {
    volatile char junk[512];
    for (int i = 0; i < 512; ++i)
        junk[i] = '7';
    return junk[100];
}
} // namespace

class TestMoney : public QObject {
    Q_OBJECT

  private slots:
    // The amount does not depend on what an earlier call left in memory.
    void earlierCallsDoNotChangeTheAmount() {
        for (double v : {2.5, 6.0, 4.0, 123.45}) {
            const double expected = v;
            soilStack();
            const double rounded = roundMoney(v);
            soilStack();
            const QString text = moneyText(v);
            QCOMPARE(rounded, expected);
            QCOMPARE(text, QString::number(expected, 'f', 2));
        }
    }
    void roundsHalfCentsAwayFromZeroOnTheDecimalValue_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Values written as literals: the double is the nearest one to the decimal.
        QTest::newRow("7.425 is stored just below the half cent and still goes up") << 7.425 << "7.43";
        QTest::newRow("1.485 goes up") << 1.485 << "1.49";
        QTest::newRow("0.125 goes up") << 0.125 << "0.13";
        QTest::newRow("2.675 goes up") << 2.675 << "2.68";
        QTest::newRow("1.005 goes up") << 1.005 << "1.01";
        QTest::newRow("a negative half cent goes away from zero") << -7.425 << "-7.43";
        QTest::newRow("a negative half cent of a small amount") << -0.005 << "-0.01";
        QTest::newRow("below the half cent goes down") << 7.4249 << "7.42";
        QTest::newRow("above the half cent goes up") << 7.4251 << "7.43";
        QTest::newRow("a whole amount gets two decimals") << 12.0 << "12.00";
        QTest::newRow("one decimal gets a second one") << 12.5 << "12.50";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("negative zero shows no sign") << -0.0 << "0.00";
        QTest::newRow("a tiny negative amount shows no sign") << -0.001 << "0.00";
        QTest::newRow("a tiny negative left by subtraction shows no sign") << -1e-12 << "0.00";
        QTest::newRow("just under a negative half cent is zero") << -0.0049 << "0.00";
        QTest::newRow("a large amount keeps its cents") << 1234567.895 << "1234567.90";
        QTest::newRow("a large negative amount") << -98765.435 << "-98765.44";
        QTest::newRow("the largest amount held to the cent") << 9999999999.99 << "9999999999.99";
        // Values computed as the till computes them.
        QTest::newRow("a 10 % discount on 8.25") << 8.25 * 0.9 << "7.43";
        QTest::newRow("a 10 % discount on 1.65") << 1.65 * 0.9 << "1.49";
        QTest::newRow("a 10 % discount on 4.35") << 4.35 * 0.9 << "3.92";
        QTest::newRow("the discount itself on 8.25") << 8.25 - 8.25 * 0.9 << "0.83";
        QTest::newRow("the discount of an order of 3.25 and 5.00")
            << 8.25 - (3.25 * 0.9 + 5 * 0.9) << "0.83"; // 0.8249999999999993
        QTest::newRow("a 1 % discount on a hundred lines of 0.455") << [] {
            double before = 0, after = 0;
            for (int i = 0; i < 100; ++i) {
                before += 0.455;
                after += 0.455 * 0.99;
            }
            return before - after; // 0.45499999999979224
        }() << "0.46";
        QTest::newRow("the discount itself on 1.65") << 1.65 - 1.65 * 0.9 << "0.17";
        QTest::newRow("a 3 % surcharge on 17.50") << 17.5 * 1.03 << "18.03";
        QTest::newRow("a discounted line of half 10.05") << 10.05 * 50 / 100 << "5.03";
        QTest::newRow("three at 1.15") << 3 * 1.15 << "3.45";
        QTest::newRow("three at 0.285") << 3 * 0.285 << "0.86";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30";
        QTest::newRow("a payment minus the total it matches") << (0.1 + 0.2) - 0.3 << "0.00";
        QTest::newRow("the total minus a payment it matches") << 0.3 - (0.1 + 0.2) << "0.00";
        QTest::newRow("VAT content of 11.00 at 10 %") << 11.0 - 11.0 / 1.1 << "1.00";
    }
    void roundsHalfCentsAwayFromZeroOnTheDecimalValue() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(moneyText(amount), text);
        const double rounded = roundMoney(amount);
        QCOMPARE(rounded, text.toDouble());
        QVERIFY2(!std::signbit(rounded) || rounded != 0, "negative zero");
        // Rounding a rounded amount changes nothing.
        QCOMPARE(roundMoney(rounded), rounded);
        QCOMPARE(moneyText(rounded), text);
    }

    void valuesThatAreNotAmountsStayReadable_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("an amount beyond every cent count") << 1e300 << QString::number(1e300, 'f', 2);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }
    void valuesThatAreNotAmountsStayReadable() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(moneyText(amount), text);
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
