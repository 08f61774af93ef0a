// Rows loaded into the server by COPY: each kind of value arrives as the same value an INSERT
// would have written, the characters COPY's text format gives a meaning to arrive as they are,
// a load the server refuses reports why and keeps nothing, an abandoned load keeps nothing, and
// the connection serves statements again afterwards.
#include "DayCount.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgCopy.h"
#include "PgErrors.h"
#include "PgTestDatabase.h"

#include <QTest>

using namespace talqo::data;
using talqo::engine::Value;
using talqo::test::PgTestDatabase;

Q_DECLARE_METATYPE(talqo::engine::Value)

class tst_PgCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestDatabase> m_db;
    std::unique_ptr<PgConnection> m_connection;

private slots:
    void initTestCase()
    {
        if (PgTestDatabase::clusterConnInfo().isEmpty())
            return;
        m_db = std::make_unique<PgTestDatabase>();
        m_db->exec(QStringLiteral(
                "CREATE SCHEMA \"TALQO_PCP\"; CREATE TABLE \"TALQO_PCP\".\"LOTE\" (\"ID\" numeric(10) NOT NULL "
                "PRIMARY KEY, \"PESO\" numeric(12,3), \"DESCRICAO\" varchar(40), \"DATA\" timestamp(0))"));
        m_connection = std::make_unique<PgConnection>(m_db->connInfo());
    }
    void init()
    {
        TALQO_REQUIRE_PG_SERVER();
        m_db->exec(QStringLiteral("DELETE FROM \"TALQO_PCP\".\"LOTE\""));
    }
    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    void valuesArriveAsTheyAre_data()
    {
        QTest::addColumn<Value>("peso");
        QTest::addColumn<Value>("descricao");
        QTest::addColumn<Value>("data");
        QTest::addColumn<QStringList>("stored"); // PESO, DESCRICAO, DATA as the server shows them
        const Value noon = Value::fromDate(talqo::engine::joinDayCount(QDate(2026, 3, 2), 12 * 3600 * 1000));
        const QString null; // a null QString: the server's NULL
        QTest::newRow("plain values") << Value::fromReal(12.5) << Value::fromText("PICANHA") << noon
                                      << QStringList {"12.500", "PICANHA", "2026-03-02 12:00:00"};
        QTest::newRow("an integer, a date without time")
                << Value::fromInteger(7) << Value::fromText("ACÉM") << Value::fromDate(talqo::engine::joinDayCount(QDate(2025, 12, 31)))
                << QStringList {"7.000", "ACÉM", "2025-12-31 00:00:00"};
        QTest::newRow("NULLs, and '' is NULL")
                << Value::null() << Value::fromText("") << Value::null() << QStringList {null, null, null};
        QTest::newRow("characters with a meaning in COPY's text")
                << Value::fromReal(-0.001) << Value::fromText("a\tb\\N\nc\rd\\")
                << Value::null() << QStringList {"-0.001", "a\tb\\N\nc\rd\\", null};
        QTest::newRow("a text that reads like COPY's NULL") << Value::fromReal(1) << Value::fromText("\\N")
                                                           << Value::null() << QStringList {"1.000", "\\N", null};
        QTest::newRow("a time rounded to the second")
                << Value::fromReal(0) << Value::fromText("x")
                << Value::fromDate(talqo::engine::joinDayCount(QDate(2026, 1, 1), 59 * 1000 + 600))
                << QStringList {"0.000", "x", "2026-01-01 00:01:00"};
    }
    void valuesArriveAsTheyAre()
    {
        QFETCH(Value, peso);
        QFETCH(Value, descricao);
        QFETCH(Value, data);
        QFETCH(QStringList, stored);
        PgCopyIn load(*m_connection, "TALQO_PCP", "LOTE", {"ID", "PESO", "DESCRICAO", "DATA"});
        load.addRow({Value::fromInteger(1), peso, descricao, data});
        QCOMPARE(load.finish(), 1);
        const auto rows = m_db->query(QStringLiteral(
                "SELECT \"PESO\"::text, \"DESCRICAO\", \"DATA\"::text FROM \"TALQO_PCP\".\"LOTE\""));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], stored);
        QCOMPARE(rows[0][1].isNull(), stored[1].isNull());
    }

    // More rows than one block holds, in order; the connection runs statements afterwards.
    void manyRowsGoInBlocks()
    {
        const int count = 20000;
        PgCopyIn load(*m_connection, "TALQO_PCP", "LOTE", {"ID", "DESCRICAO"});
        for (int i = 1; i <= count; ++i)
            load.addRow({Value::fromInteger(i), Value::fromText(QStringLiteral("LOTE %1 ").arg(i).repeated(3))});
        QCOMPARE(load.finish(), count);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) || '/' || sum(\"ID\") FROM \"TALQO_PCP\".\"LOTE\"")),
                 QStringLiteral("%1/%2").arg(count).arg(qint64(count) * (count + 1) / 2));
        auto statement = m_connection->prepare(QStringLiteral("SELECT max(\"ID\") FROM \"TALQO_PCP\".\"LOTE\""));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(statement->value(0).integer, count);
    }

    // What the server refuses ends the load with its reason in the suite's words, and no row of
    // it stays.
    void refusedLoadsKeepNothing_data()
    {
        QTest::addColumn<QList<QList<Value>>>("rows");
        QTest::addColumn<int>("code");
        const auto rows = [](std::initializer_list<QList<Value>> r) { return QList<QList<Value>>(r); };
        QTest::newRow("a duplicate key") << rows({{Value::fromInteger(1), Value::fromText("A")},
                                                  {Value::fromInteger(1), Value::fromText("B")}})
                                         << 1;
        QTest::newRow("a missing key") << rows({{Value::fromInteger(1), Value::fromText("A")},
                                                {Value::null(), Value::fromText("B")}})
                                       << 1400;
        QTest::newRow("a text too long") << rows({{Value::fromInteger(1), Value::fromText(QString(41, 'x'))}})
                                         << 12899;
    }
    void refusedLoadsKeepNothing()
    {
        QFETCH(QList<QList<Value>>, rows);
        QFETCH(int, code);
        int thrown = 0;
        try {
            PgCopyIn load(*m_connection, "TALQO_PCP", "LOTE", {"ID", "DESCRICAO"});
            for (const QList<Value> &row : rows)
                load.addRow(std::vector<Value>(row.begin(), row.end()));
            load.finish();
        } catch (const PgError &error) {
            thrown = error.code();
        }
        QCOMPARE(thrown, code);
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PCP\".\"LOTE\"")), QStringLiteral("0"));
        m_connection->execute(QStringLiteral("SELECT 1"));
    }

    void abandonedLoadKeepsNothing()
    {
        {
            PgCopyIn load(*m_connection, "TALQO_PCP", "LOTE", {"ID"});
            load.addRow({Value::fromInteger(1)});
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PCP\".\"LOTE\"")), QStringLiteral("0"));
        m_connection->execute(QStringLiteral("SELECT 1"));
    }

    // Names are quoted, never read as SQL: an unknown table or a name carrying SQL is refused by
    // the server as a name it does not have.
    void namesAreNamesOnly_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("code");
        QTest::newRow("no such table") << "NADA" << "ID" << 942;
        QTest::newRow("a table name carrying SQL") << "LOTE\" (\"ID\") FROM STDIN; DROP TABLE x; --" << "ID" << 942;
        QTest::newRow("no such column") << "LOTE" << "PESO; DROP" << 904;
    }
    void namesAreNamesOnly()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, code);
        int thrown = 0;
        try {
            PgCopyIn load(*m_connection, "TALQO_PCP", table, {column});
        } catch (const PgError &error) {
            thrown = error.code();
        }
        QCOMPARE(thrown, code);
        m_connection->execute(QStringLiteral("SELECT 1"));
    }
};

QTEST_MAIN(tst_PgCopy)
#include "tst_pgcopy.moc"
