/*
 * Pins down how a tagged value reports its type, compares, and converts to text, double, integer
 * and date. The conversions to numbers and dates are driven by tables whose rows say whether the
 * value converts and to what; the test then either compares the result or requires a DataError.
 * Texts are written and parsed with the current format settings, state shared by the whole program
 * that is set once before the first test.
 */
#include "DataError.h"
#include "Variant.h"

#include <QTest>

using namespace talqo::data;

// QtTest keeps table cells as QVariant, so the enum is made known to the meta-type system for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(talqo::data::VariantType)

class TestVariant : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once before the other slots. The expected results use a decimal comma and
    // day/month/year dates, so they hold only while these settings are current.
    void initTestCase() { FormatSettings::setCurrent(FormatSettings::brazilian()); }

    void typeTags_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<VariantType>("type");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("default is null") << Variant() << VariantType::Null << false;
        QTest::newRow("small integer") << Variant::fromSmallInt(7) << VariantType::SmallInt << true;
        QTest::newRow("integer") << Variant::fromInteger(7) << VariantType::Integer << true;
        QTest::newRow("byte") << Variant::fromByte(7) << VariantType::Byte << true;
        QTest::newRow("single") << Variant::fromSingle(7) << VariantType::Single << true;
        QTest::newRow("double") << Variant::fromDouble(7) << VariantType::Double << true;
        QTest::newRow("currency") << Variant::fromCurrency(Currency::fromDouble(7))
                                  << VariantType::Currency << true;
        QTest::newRow("date-time")
                << Variant::fromDateTime(DateTime(7)) << VariantType::DateTime << false;
        QTest::newRow("text") << Variant::fromString("7") << VariantType::String << false;
        QTest::newRow("Boolean") << Variant::fromBoolean(true) << VariantType::Boolean << false;
        QTest::newRow("64-bit integer")
                << Variant::fromLargeInt(7) << VariantType::LargeInt << true;
    }
    void typeTags()
    {
        QFETCH(Variant, value);
        QFETCH(VariantType, type);
        QFETCH(bool, numeric);
        QCOMPARE(value.type(), type);
        QCOMPARE(value.isNull(), type == VariantType::Null);
        QCOMPARE(value.isNumeric(), numeric);
    }

    void equalityNeedsTheSameType()
    {
        QCOMPARE(Variant::fromDouble(2), Variant::fromDouble(2));
        // The same number in two types is unequal, so values from different sources need
        // converting before they are compared.
        QVERIFY(!(Variant::fromDouble(2) == Variant::fromInteger(2)));
        QVERIFY(!(Variant::fromString("2") == Variant::fromDouble(2)));
        // Two nulls are equal, which differs from SQL.
        QCOMPARE(Variant(), Variant());
    }

    void toText_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null is empty") << Variant() << "";
        QTest::newRow("small integer") << Variant::fromSmallInt(-32768) << "-32768";
        QTest::newRow("integer") << Variant::fromInteger(-42) << "-42";
        // 255 is the highest byte value; reading it as signed would give -1.
        QTest::newRow("byte") << Variant::fromByte(255) << "255";
        QTest::newRow("single with the decimal comma") << Variant::fromSingle(1.5f) << "1,5";
        // As a double, 0.1f is about 0.10000000149. Rounding to seven significant digits removes
        // the noise that fifteen would show.
        QTest::newRow("single keeps seven digits") << Variant::fromSingle(0.1f) << "0,1";
        QTest::newRow("whole double has no decimals") << Variant::fromDouble(2) << "2";
        QTest::newRow("double has no grouping") << Variant::fromDouble(1234.5) << "1234,5";
        QTest::newRow("double below one") << Variant::fromDouble(0.125) << "0,125";
        QTest::newRow("negative double") << Variant::fromDouble(-0.5) << "-0,5";
        // The sum is 0.30000000000000004 in binary floating point; fifteen significant digits
        // round it to 0,3.
        QTest::newRow("double with fifteen digits") << Variant::fromDouble(0.1 + 0.2) << "0,3";
        // The exponent is written with a capital E, no plus sign and no padding zeros.
        QTest::newRow("huge double is scientific") << Variant::fromDouble(1e20) << "1E20";
        QTest::newRow("tiny double is scientific") << Variant::fromDouble(1.5e-7) << "1,5E-7";
        QTest::newRow("currency drops trailing zeros")
                << Variant::fromCurrency(Currency::fromDouble(12.34)) << "12,34";
        // fromScaled takes ten-thousandths: -123456789 stands for -12345.6789, and all four
        // decimals must appear.
        QTest::newRow("currency keeps four decimals")
                << Variant::fromCurrency(Currency::fromScaled(-123456789)) << "-12345,6789";
        // With no fraction of a day the time is left out altogether, not written as 00:00:00.
        QTest::newRow("date at midnight")
                << Variant::fromDateTime(DateTime::fromDate(2026, 12, 15)) << "15/12/2026";
        // 46371 is the day count of 15/12/2026, and .75 of a day is 18 hours.
        QTest::newRow("date with time")
                << Variant::fromDateTime(DateTime(46371.75)) << "15/12/2026 18:00:00";
        QTest::newRow("text as is") << Variant::fromString(" Ação ") << " Ação ";
        QTest::newRow("Boolean") << Variant::fromBoolean(true) << "True";
        // This is 2^53 + 1, the first whole number a double cannot hold. A conversion by way of
        // double would end in 992.
        QTest::newRow("64-bit integer keeps every digit")
                << Variant::fromLargeInt(9007199254740993LL) << "9007199254740993";
    }
    void toText()
    {
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        QCOMPARE(value.toString(), expected);
    }

    void toTextUsesTheGivenSeparator()
    {
        // Settings passed to toString take precedence over the current ones, under which the same
        // value reads "1,5".
        FormatSettings s;
        s.decimalSeparator = QLatin1Char('.');
        QCOMPARE(Variant::fromDouble(1.5).toString(s), QStringLiteral("1.5"));
    }

    void toNumber_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << Variant::fromInteger(-42) << true << -42.0;
        QTest::newRow("currency") << Variant::fromCurrency(Currency::fromDouble(1.25)) << true
                                  << 1.25;
        QTest::newRow("date is its day count")
                << Variant::fromDateTime(DateTime(46371.5)) << true << 46371.5;
        QTest::newRow("text with the decimal comma") << Variant::fromString("1,5") << true << 1.5;
        QTest::newRow("text with blanks around") << Variant::fromString(" 12 ") << true << 12.0;
        QTest::newRow("text with a sign") << Variant::fromString("-0,25") << true << -0.25;
        // A point is neither taken as a decimal sign nor skipped as grouping, so "1.5" gives an
        // error rather than 1.5 or 15.
        QTest::newRow("text with a point is no pt-BR number")
                << Variant::fromString("1.5") << false << 0.0;
        QTest::newRow("grouped text is no number")
                << Variant::fromString("1.234,5") << false << 0.0;
        QTest::newRow("letters are no number") << Variant::fromString("abc") << false << 0.0;
        // Empty text and null both raise an error instead of counting as zero, so callers must
        // test for them first.
        QTest::newRow("empty text is no number") << Variant::fromString("") << false << 0.0;
        QTest::newRow("null is no number") << Variant() << false << 0.0;
    }
    void toNumber()
    {
        QFETCH(Variant, value);
        QFETCH(bool, valid);
        // Rows that must fail carry 0.0 only to fill the column; it is not compared.
        QFETCH(double, expected);
        if (valid)
            QCOMPARE(value.toDouble(), expected);
        else
            QVERIFY_THROWS_EXCEPTION(DataError, value.toDouble());
    }

    void nullConversionNamesTheTypes()
    {
        try {
            Variant().toDouble();
            QFAIL("no exception");
        } catch (const DataError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
        }
    }

    void toInteger_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("expected");
        // Rounding half to even would give 2 here and -2 in the next row.
        QTest::newRow("double rounds half away from zero") << Variant::fromDouble(2.5) << true << 3;
        QTest::newRow("negative double rounds away from zero")
                << Variant::fromDouble(-2.5) << true << -3;
        QTest::newRow("whole text") << Variant::fromString("12") << true << 12;
        // The text is first read as a number with the decimal comma, then rounded: 1,6 gives 2,
        // where truncation would give 1.
        QTest::newRow("decimal text rounds") << Variant::fromString("1,6") << true << 2;
        // 2^40 is far above the 32-bit limit of 2147483647. Its low 32 bits are all zero, so plain
        // truncation would quietly return 0 instead of failing.
        QTest::newRow("64-bit value too large") << Variant::fromLargeInt(1LL << 40) << false << 0;
        QTest::newRow("null") << Variant() << false << 0;
    }
    void toInteger()
    {
        QFETCH(Variant, value);
        QFETCH(bool, valid);
        QFETCH(int, expected);
        if (valid)
            QCOMPARE(value.toInteger(), expected);
        else
            QVERIFY_THROWS_EXCEPTION(DataError, value.toInteger());
    }

    void toDate_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("date") << Variant::fromDateTime(DateTime(46371.5)) << true << 46371.5;
        QTest::newRow("number is a day count") << Variant::fromDouble(46371.25) << true << 46371.25;
        // A text without a time gives midnight, hence the whole number 46371.
        QTest::newRow("short date text") << Variant::fromString("15/12/2026") << true << 46371.0;
        // Only the order of the current short date format is accepted, so a year-first text is
        // refused even though it names the same day.
        QTest::newRow("text that is no date") << Variant::fromString("2026-12-15") << false << 0.0;
        QTest::newRow("null") << Variant() << false << 0.0;
    }
    void toDate()
    {
        QFETCH(Variant, value);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        if (valid)
            QCOMPARE(value.toDateTime().dayCount(), expected);
        else
            QVERIFY_THROWS_EXCEPTION(DataError, value.toDateTime());
    }
};

// Needs no display, since only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestVariant)
#include "tst_variant.moc"
