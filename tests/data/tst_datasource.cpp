/*
 * Checks that a DataSource passes on the signals of the query set on it, stops once another query
 * takes its place and lets go of a query that is destroyed. The spies listen to the source, not to
 * the query, so a count proves that the signal went through it.
 */
#include "DataSource.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace talqo::data;

class TestDataSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passesTheQuerySignalsOn()
    {
        TestDatabase db;
        Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSql({"select 0 sel from dual union all select 1 from dual"});
        DataSource source;
        QSignalSpy changedSet(&source, &DataSource::dataSetChanged);
        source.setDataSet(&q);
        QCOMPARE(source.dataSet(), &q);
        QCOMPARE(changedSet.count(), 1);

        QSignalSpy opened(&source, &DataSource::opened);
        QSignalSpy closed(&source, &DataSource::closed);
        QSignalSpy row(&source, &DataSource::currentRowChanged);
        QSignalSpy data(&source, &DataSource::dataChanged);
        // The four calls together must give one signal of each kind, so a row change sent by both
        // open() and next() would fail the test.
        q.open();
        q.next();
        q.setCachedValue(0, 0, Variant::fromInteger(1));
        q.close();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(row.count(), 1);
        QCOMPARE(data.count(), 1);
        QCOMPARE(closed.count(), 1);
    }

    void replacedQueryIsNoLongerFollowed()
    {
        TestDatabase db;
        Query a, b;
        for (Query *q : {&a, &b}) {
            q->setDatabaseName(QStringLiteral("Data_Base"));
            q->setSql({"select 1 x from dual"});
        }
        DataSource source;
        source.setDataSet(&a);
        source.setDataSet(&b);
        // The spy starts after both assignments, so it counts only what the two open() calls below
        // cause.
        QSignalSpy opened(&source, &DataSource::opened);
        a.open();
        QCOMPARE(opened.count(), 0);
        b.open();
        QCOMPARE(opened.count(), 1);
    }

    void destroyedQueryIsDropped()
    {
        DataSource source;
        QSignalSpy changedSet(&source, &DataSource::dataSetChanged);
        {
            // The block ends the query's life before the source's. The count of 2 is one change
            // for the assignment and one for the loss.
            Query q;
            source.setDataSet(&q);
        }
        QCOMPARE(source.dataSet(), nullptr);
        QCOMPARE(changedSet.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDataSource)
#include "tst_datasource.moc"
