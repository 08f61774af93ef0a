#include "CsvWriter.h"
#include "DayCount.h"

#include <QTest>

using namespace talqo::engine;

Q_DECLARE_METATYPE(talqo::engine::Value)

class TestCsvWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void field_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("NULL is empty") << Value::null() << "";
        QTest::newRow("integer") << Value::fromInteger(-42) << "-42";
        QTest::newRow("whole real without decimals") << Value::fromReal(2.0) << "2";
        QTest::newRow("real with its leading zero") << Value::fromReal(-0.25) << "-0.25";
        QTest::newRow("sum of tenths") << Value::fromReal(0.1 + 0.2) << "0.3";
        QTest::newRow("no grouping, point as decimal mark")
                << Value::fromReal(1234567.5) << "1234567.5";
        QTest::newRow("date and time")
                << Value::fromDate(toDayCount(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))))
                << "2026-03-05 14:07:09";
        QTest::newRow("date at midnight") << Value::fromDate(46086) << "2026-03-05 00:00:00";
        QTest::newRow("last second of a year")
                << Value::fromDate(toDayCount(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))))
                << "1999-12-31 23:59:59";
        QTest::newRow("year below 1000 padded") << Value::fromDate(toDayCount(QDateTime(QDate(812, 1, 2), QTime(3, 4, 5))))
                                                << "0812-01-02 03:04:05";
        QTest::newRow("midnight skipped by daylight saving")
                << Value::fromDate(43408) << "2018-11-04 00:00:00";
        QTest::newRow("text as it is")
                << Value::fromText("Frigorífico, \"A\"") << "Frigorífico, \"A\"";
    }
    void field()
    {
        QFETCH(Value, value);
        QFETCH(QString, expected);
        QCOMPARE(csvField(value), expected);
    }

    void line_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain fields") << QStringList {"1", "abc", "2.5"} << "1,abc,2.5";
        QTest::newRow("empty fields") << QStringList {"", "x", ""} << ",x,";
        QTest::newRow("comma quoted") << QStringList {"a,b"} << "\"a,b\"";
        QTest::newRow("inner quote doubled") << QStringList {"say \"hi\""} << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break quoted") << QStringList {"a\nb", "c"} << "\"a\nb\",c";
        QTest::newRow("carriage return quoted") << QStringList {"a\rb"} << "\"a\rb\"";
        QTest::newRow("leading blank quoted") << QStringList {" 05"} << "\" 05\"";
        QTest::newRow("trailing blank quoted") << QStringList {"x "} << "\"x \"";
        QTest::newRow("inner blank not quoted") << QStringList {"a b"} << "a b";
        QTest::newRow("single field") << QStringList {"only"} << "only";
    }
    void line()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        QCOMPARE(csvLine(fields), expected);
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
