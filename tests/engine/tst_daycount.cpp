#include "DayCount.h"

#include <QTest>

using namespace talqo::engine;

class TestDayCount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("dayCount");
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon of the next day") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
        QTest::newRow("before the epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -0.75;
        QTest::newRow("a modern date") << QDateTime(QDate(2026, 12, 15), QTime(0, 0)) << 46371.0;
        QTest::newRow("one second to midnight")
                << QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)) << 46371.0 + 86399.0 / 86400.0;
    }
    void roundTrip()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, dayCount);
        QCOMPARE(toDayCount(dateTime), dayCount);
        QCOMPARE(fromDayCount(dayCount), dateTime);
    }
};

QTEST_GUILESS_MAIN(TestDayCount)
#include "tst_daycount.moc"
