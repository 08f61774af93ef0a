/*
 * Checks DateTime, a count of days whose fraction is the time of day, against calendar dates,
 * display text and typed input. Brazilian settings are made current before the first test, and the
 * conversions that are given no settings are compared with text in that form. The table-driven
 * tests cover both directions: fields to count and back, count to text, and text to an optional
 * value that is empty for bad input.
 */
#include "DateTime.h"

#include <QTest>

using namespace talqo::data;

class TestDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first test. Without it the expected texts, day first with
    // slashes, would hang on the locale of the machine.
    void initTestCase() { FormatSettings::setCurrent(FormatSettings::brazilian()); }

    void dayCount_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("dayCount");
        QTest::newRow("epoch is day zero") << QDate(1899, 12, 30) << QTime(0, 0) << 0.0;
        QTest::newRow("noon is half a day") << QDate(1899, 12, 31) << QTime(12, 0) << 1.5;
        QTest::newRow("a modern date") << QDate(2026, 12, 15) << QTime(0, 0) << 46371.0;
        // Six of 24 hours are a quarter of a day, hence 46371 + 0.25.
        QTest::newRow("six in the morning") << QDate(2026, 12, 15) << QTime(6, 0) << 46371.25;
        // Brazil's daylight saving skipped this midnight; the day count still reads it.
        QTest::newRow("a skipped midnight") << QDate(2018, 11, 4) << QTime(0, 0) << 43408.0;
    }
    void dayCount()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(double, dayCount);
        const DateTime dt = DateTime::fromDateAndTime(date, time);
        QCOMPARE(dt.dayCount(), dayCount);
        QCOMPARE(DateTime(dayCount).date(), date);
        QCOMPARE(DateTime(dayCount).time(), time);
    }

    void datePartDropsTheTime()
    {
        const DateTime dt = DateTime::fromDateAndTime(QDate(2026, 3, 2), QTime(18, 30));
        QCOMPARE(dt.datePart(), DateTime::fromDate(2026, 3, 2));
        QVERIFY(dt.hasTime());
        QVERIFY(!dt.datePart().hasTime());
    }

    void toText_data()
    {
        QTest::addColumn<double>("dayCount");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight shows the date only") << 46371.0 << "15/12/2026"
                                                      << "15/12/2026";
        // A day has 86400 seconds, so this is noon plus one second. The sum has no exact binary
        // form, so the time must be rounded to the nearest second; cutting the fraction off could
        // show 12:00:00.
        QTest::newRow("a time of day is appended") << 46371.5 + 1.0 / 86400.0 << "15/12/2026"
                                                   << "15/12/2026 12:00:01";
        QTest::newRow("day and month get two digits")
                << DateTime::fromDate(2026, 1, 5).dayCount() << "05/01/2026"
                << "05/01/2026";
    }
    void toText()
    {
        QFETCH(double, dayCount);
        QFETCH(QString, shortDate);
        QFETCH(QString, text);
        QCOMPARE(DateTime(dayCount).toShortDateString(), shortDate);
        QCOMPARE(DateTime(dayCount).toString(), text);
    }

    void dateSeparatorReplacesTheSlash()
    {
        FormatSettings s = FormatSettings::brazilian();
        // Only this copy changes, not the current settings. The slash in the pattern stands for
        // the separator, so one field is enough to turn 15/12/2026 into 15-12-2026.
        s.dateSeparator = QLatin1Char('-');
        QCOMPARE(DateTime::fromDate(2026, 12, 15).toShortDateString(s),
                 QStringLiteral("15-12-2026"));
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("short date")
                << "15/12/2026" << true << QDateTime(QDate(2026, 12, 15), QTime(0, 0));
        QTest::newRow("one-digit day and month")
                << "5/1/2026" << true << QDateTime(QDate(2026, 1, 5), QTime(0, 0));
        // Year 26 must come out as 2026; a parser that puts two-digit years into the 1900s fails
        // here.
        QTest::newRow("two-digit year")
                << "05/01/26" << true << QDateTime(QDate(2026, 1, 5), QTime(0, 0));
        QTest::newRow("with time") << "15/12/2026 08:30:15" << true
                                   << QDateTime(QDate(2026, 12, 15), QTime(8, 30, 15));
        QTest::newRow("with hours and minutes")
                << "15/12/2026 08:30" << true << QDateTime(QDate(2026, 12, 15), QTime(8, 30));
        QTest::newRow("day and month are not swapped")
                << "31/12/2026" << true << QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        // Read month first, this would be 13 January, so a parser that tries the other order after
        // a failure is caught.
        QTest::newRow("month thirteen is no date") << "01/13/2026" << false << QDateTime();
        // The day must not roll over into 2 March.
        QTest::newRow("30 February is no date") << "30/02/2026" << false << QDateTime();
        QTest::newRow("ISO text is no short date") << "2026-12-15" << false << QDateTime();
        QTest::newRow("empty text") << "" << false << QDateTime();
        // The date part is good, but a bad time spoils the whole text; it must not fall back to
        // midnight.
        QTest::newRow("bad time") << "15/12/2026 25:00" << false << QDateTime();
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDateTime, expected);
        const auto parsed = DateTime::fromString(text);
        // QCOMPARE leaves the function on a mismatch, so a valid row that gets past it has a value
        // to dereference. Rejected rows stop here, and their expected column is only a filler.
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(parsed->toDateTime(), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
