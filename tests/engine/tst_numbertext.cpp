#include "DecimalNumber.h"
#include "NumberText.h"

#include <QRandomGenerator>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>

using namespace talqo::engine;

class TestNumberText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole number") << 2.0 << "2"
                                      << "2";
        QTest::newRow("fraction") << 3.5 << "3.5"
                                  << "3.5";
        QTest::newRow("below one") << 0.5 << ".5"
                                   << "0.5";
        QTest::newRow("negative below one") << -0.25 << "-.25"
                                            << "-0.25";
        QTest::newRow("binary noise dropped") << 0.1 + 0.2 << ".3"
                                              << "0.3";
        QTest::newRow("a third to 15 digits") << 1.0 / 3 << ".333333333333333"
                                              << "0.333333333333333";
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
        QTest::newRow("negative zero") << -0.0 << "0"
                                       << "0";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.891"
                                     << "1234567.891";
        QTest::newRow("large whole number") << 1e20 << "100000000000000000000"
                                            << "100000000000000000000";
        QTest::newRow("beyond 15 digits") << 123456789012345678.0 << "123456789012346000"
                                          << "123456789012346000";
        QTest::newRow("small") << 0.00001 << ".00001"
                               << "0.00001";
        QTest::newRow("large positional up to 64 characters")
                << 1e45 << "1000000000000000000000000000000000000000000000"
                << "1000000000000000000000000000000000000000000000";
        QTest::newRow("huge in scientific form") << 1e70 << "1E+70"
                                                 << "1E+70";
        QTest::newRow("tiny in scientific form") << -1.5e-70 << "-1.5E-70"
                                                 << "-1.5E-70";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Inf"
                                  << "Inf";
    }
    void writers()
    {
        QFETCH(double, value);
        QFETCH(QString, oracle);
        QFETCH(QString, plain);
        QCOMPARE(oracleNumberText(value, QLatin1Char('.')), oracle);
        QCOMPARE(plainNumberText(value), plain);
    }

    // The writers build the text in place; the decimal object's own writing is the reference,
    // over weights with three decimals, whole numbers and values of every magnitude, of both
    // signs, at both ends of the positional form's length.
    void writersAgreeWithTheDecimalNumber()
    {
        QRandomGenerator random(20261215);
        auto reference = [](double value, QChar decimal, bool leadingZero) {
            const DecimalNumber number = DecimalNumber::fromDouble(value);
            const QString positional = number.toPositional(decimal, leadingZero);
            return positional.size() <= 64 ? positional : number.toScientific(decimal);
        };
        for (int i = 0; i < 200000; ++i) {
            double value = 0;
            switch (i % 4) {
            case 0:
                value = double(random.bounded(100000000)) / 1000;
                break;
            case 1:
                value = std::floor(random.generateDouble() * 1e17);
                break;
            case 2:
                value = random.generateDouble() * std::pow(10.0, random.bounded(-45, 46));
                break;
            case 3:
                value = std::bit_cast<double>(random.generate64());
                break;
            }
            if (i % 3 == 0)
                value = -value;
            if (!std::isfinite(value))
                continue;
            QCOMPARE(plainNumberText(value), reference(value, QLatin1Char('.'), true));
            QCOMPARE(oracleNumberText(value, QLatin1Char(',')),
                     reference(value, QLatin1Char(','), false));
        }
    }

    void oracleTextUsesTheDecimalCharacter()
    {
        QCOMPARE(oracleNumberText(-0.25, QLatin1Char(',')), QString("-,25"));
        QCOMPARE(oracleNumberText(1234.5, QLatin1Char(',')), QString("1234,5"));
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
