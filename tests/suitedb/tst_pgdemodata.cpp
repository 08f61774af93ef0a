// talqo-demo-data --server: the demo plant written to a PostgreSQL server through its bulk load is
// the plant the embedded database gets from the same options, row for row in every table (read
// through the data layer on both sides); the sequences continue after the keys written; and a
// database that is not ready for a plant is refused, changing nothing.

#include "DatabaseHandle.h"
#include "DemoDataGenerator.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ServerDemoLoad.h"
#include "ServerInstall.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"

#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace talqo;
using talqo::test::PgTestDatabase;

namespace {

constexpr char User[] = "TESTE";
constexpr char Today[] = "2026-03-31";
constexpr char Scale[] = "0.03";
constexpr char Months[] = "1";

// The command as a plant's IT would run it; its status, standard output and error.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run demoData(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TALQO_DEMO_DATA_BIN), arguments);
    Run run;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList plantArguments(const QString &connInfo)
{
    return {QStringLiteral("--server"), connInfo,           QStringLiteral("--scale"),
            QLatin1String(Scale),       QStringLiteral("--months"), QLatin1String(Months),
            QStringLiteral("--today"),  QLatin1String(Today),      QStringLiteral("--user"),
            QLatin1String(User)};
}

// A value as comparable text: numbers to the 15 significant digits a double carries, dates to
// the second (the precision of a server's DATE column, and of Oracle's).
QString cell(const engine::Value &v)
{
    switch (v.kind) {
    case engine::Value::Kind::Null:
        return QStringLiteral("<null>");
    case engine::Value::Kind::Integer:
    case engine::Value::Kind::Real:
        return QStringLiteral("n:") + QString::number(v.toDouble(), 'g', 15);
    case engine::Value::Kind::Date:
        return QStringLiteral("d:") + QString::number(std::llround(v.real * 86400.0));
    case engine::Value::Kind::Text:
        return QStringLiteral("t:") + v.text;
    }
    return {};
}

// A table's column names and its rows as text, sorted (the rows of a table have no order).
std::pair<QStringList, QStringList> tableRows(data::DatabaseHandle &handle, const QString &table)
{
    auto select = handle.prepare(QStringLiteral("SELECT * FROM ") + table);
    select->execute();
    QStringList columns, rows;
    for (int c = 0; c < select->columnCount(); ++c)
        columns << select->columnName(c);
    while (select->next()) {
        QStringList row;
        for (int c = 0; c < select->columnCount(); ++c)
            row << cell(select->value(c));
        rows << row.join(QStringLiteral(" | "));
    }
    rows.sort();
    return {columns, rows};
}

} // namespace

class TestPgDemoData : public QObject
{
    Q_OBJECT

    QStringList m_roles;
    std::unique_ptr<suitedb::SuiteFixture> m_file; // the plant written to the embedded database
    std::unique_ptr<PgTestDatabase> m_server;      // the same plant written by the command, kept as a template
    std::unique_ptr<PgTestDatabase> m_loaded;      // a copy of it that the tests only read
    std::unique_ptr<data::DatabaseHandle> m_embedded;
    std::unique_ptr<data::DatabaseHandle> m_remote;
    QStringList m_written; // the tables the file's plant wrote rows into

    // A new database with the suite's schema under a role of this process.
    std::unique_ptr<PgTestDatabase> installedServer()
    {
        auto db = std::make_unique<PgTestDatabase>();
        data::PgConnection admin(db->connInfo());
        suitedb::ServerInstallOptions options;
        options.rolePassword = suitedb::SuiteFixture::rolePassword();
        options.roleName = QStringLiteral("TALQO_D%1_%2").arg(QCoreApplication::applicationPid()).arg(m_roles.size());
        m_roles << options.roleName;
        suitedb::installOnServer(admin, options);
        return db;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::registerServerObjects();
        m_file = std::make_unique<suitedb::SuiteFixture>();
        suitedb::DemoDataGenerator::Options options;
        options.scale = QByteArray(Scale).toDouble();
        options.months = QByteArray(Months).toInt();
        options.user = QLatin1String(User);
        options.today = QDate::fromString(QLatin1String(Today), Qt::ISODate);
        suitedb::DemoDataGenerator generator(m_file->connection(), options);
        generator.generate();
        m_written = generator.rowCounts().keys();

        m_server = installedServer();
        const Run run = demoData(plantArguments(m_server->connInfo()));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        m_server->disconnect();
        m_loaded = std::make_unique<PgTestDatabase>(m_server->name());
        m_embedded = std::make_unique<data::DatabaseHandle>(m_file->connect(QLatin1String(User)));
        m_remote = data::DatabaseHandle::openServer(m_loaded->connInfo(), data::Session::defaultSession(),
                                                    data::openServerCatalog);
    }

    void cleanupTestCase()
    {
        m_remote.reset();
        m_embedded.reset();
        m_loaded.reset();
        m_server.reset();
        if (m_roles.isEmpty())
            return;
        PgTestDatabase cluster;
        for (const QString &role : m_roles)
            cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    // The tables a plant is checked for, replaced in and compared by are the ones it writes.
    void everyWrittenTableListed()
    {
        QStringList listed = suitedb::DemoDataGenerator::tables();
        listed.sort();
        QCOMPARE(m_written, listed);
    }

    void sameRowsAsTheFile_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : suitedb::DemoDataGenerator::tables())
            QTest::newRow(qPrintable(table)) << table;
    }
    void sameRowsAsTheFile()
    {
        QFETCH(QString, table);
        const auto [fileColumns, fileRows] = tableRows(*m_embedded, table);
        const auto [serverColumns, serverRows] = tableRows(*m_remote, table);
        QCOMPARE(serverColumns, fileColumns);
        // The plant fills every one of its tables, or the comparison proves nothing.
        QVERIFY(!fileRows.isEmpty());
        QCOMPARE(serverRows.size(), fileRows.size());
        for (qsizetype r = 0; r < fileRows.size(); ++r)
            QVERIFY2(serverRows[r] == fileRows[r],
                     qPrintable(QStringLiteral("row %1\n  file   %2\n  server %3").arg(r).arg(fileRows[r], serverRows[r])));
    }

    // A row added after the load by its key's default gets the key after the highest written
    // (the lots and the reversed lots share one sequence).
    void sequencesGiveFreshKeys_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QStringList>("keys"); // the key columns the sequence fills, schema.table.column
        QTest::newRow("production tables") << "TALQO_PCP.SEQ_TABELA_PCP" << QStringList {"TALQO_PCP.TABELA_PCP.ID_TABELA_PCP"};
        QTest::newRow("their items") << "TALQO_PCP.SEQ_ITEM_TABELA_PCP"
                                     << QStringList {"TALQO_PCP.ITEM_TABELA_PCP.ID_ITEM_TABELA_PCP"};
        QTest::newRow("orders") << "TALQO_PCP.SEQ_ORDEM_PRODUCAO" << QStringList {"TALQO_PCP.ORDEM_PRODUCAO.ID_ORDEM_PRODUCAO"};
        QTest::newRow("lots and reversed lots")
                << "TALQO_PCP.SEQ_LOTE_ENTRADA"
                << QStringList {"TALQO_PCP.LOTE_ENTRADA.ID_LOTE_ENTRADA", "TALQO_PCP.LOTE_ENTRADA_ESTORNO.ID_LOTE_ENTRADA"};
        QTest::newRow("deboning weighings") << "TALQO_PEC.SEQ_PESAGEM_DESOSSA"
                                            << QStringList {"TALQO_PEC.PESAGEM_DESOSSA.ID_PESAGEM_DESOSSA"};
        QTest::newRow("product weighings") << "TALQO_PCP.SEQ_PESAGEM_PRODUTO"
                                           << QStringList {"TALQO_PCP.PESAGEM_PRODUTO.ID_PESAGEM_PRODUTO"};
        QTest::newRow("stock movements") << "TALQO_MAT.SEQ_MOVIMENTO_ESTOQUE"
                                         << QStringList {"TALQO_MAT.MOVIMENTO_ESTOQUE.ID_MOVIMENTO_ESTOQUE"};
    }
    void sequencesGiveFreshKeys()
    {
        QFETCH(QString, sequence);
        QFETCH(QStringList, keys);
        // Each row on a copy of the loaded database, which nothing else has taken a key of.
        PgTestDatabase copy(m_server->name());
        qint64 highest = 0;
        for (const QString &key : keys) {
            const qsizetype dot = key.lastIndexOf(u'.');
            highest = std::max(highest, copy.value(QStringLiteral("SELECT max(%1) FROM %2")
                                                           .arg(suitedb::serverObjectName(key.mid(dot + 1)),
                                                                suitedb::serverObjectName(key.left(dot))))
                                                .toLongLong());
        }
        QVERIFY(highest > 0);
        // The file's sequence gives the same next key.
        auto fileNext = m_file->connection().prepare(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(sequence));
        fileNext->execute();
        QVERIFY(fileNext->next());
        QCOMPARE(qint64(fileNext->value(0).toDouble()), highest + 1);
        QCOMPARE(copy.value(QStringLiteral("SELECT nextval('%1')").arg(suitedb::serverObjectName(sequence))).toLongLong(),
                 highest + 1);
    }

    // What the command refuses, changing nothing, with status 2 and a message that says why.
    void refusals_data()
    {
        QTest::addColumn<QString>("database"); // "empty": no suite schema; "plant": the loaded one
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("a database without the suite's schema")
                << "empty" << QStringList() << "does not hold the suite's schema: install it first with talqo-sql";
        QTest::newRow("a database that holds a plant") << "plant" << QStringList() << "already holds a plant";
        QTest::newRow("a password in the connection string")
                << "plant" << QStringList {"password=segredo"} << "the connection string holds a password";
        QTest::newRow("a password in a URI") << "uri" << QStringList() << "the connection string holds a password";
        QTest::newRow("a server setting in the string")
                << "plant" << QStringList {"options=-cwork_mem=1MB"} << "keyword 'options' is not accepted";
        QTest::newRow("an output file as well") << "plant" << QStringList {"--out", "x.db"} << "--server takes neither --out";
    }
    void refusals()
    {
        QFETCH(QString, database);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        std::unique_ptr<PgTestDatabase> empty;
        QString connInfo = m_loaded->connInfo();
        if (database == u"empty") {
            empty = std::make_unique<PgTestDatabase>();
            connInfo = empty->connInfo();
        } else if (database == u"uri") {
            connInfo = QStringLiteral("postgresql://teste:segredo@localhost/plant");
        }
        QStringList arguments = plantArguments(connInfo);
        if (!extra.isEmpty() && !extra.first().startsWith(u'-'))
            arguments[1] += u' ' + extra.join(u' ');
        else
            arguments += extra;
        const QString before = m_loaded->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PCP\".\"LOTE_ENTRADA\""));
        const Run run = demoData(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("segredo")), qPrintable(run.err));
        QCOMPARE(m_loaded->value(QStringLiteral("SELECT count(*) FROM \"TALQO_PCP\".\"LOTE_ENTRADA\"")), before);
        if (empty)
            QCOMPARE(empty->value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'TALQO%'")),
                     QStringLiteral("0"));
    }

    // --force replaces the plant the database holds: another seed's rows in place of the first's,
    // in every table, and the keys after the new plant's.
    void forceReplacesThePlant()
    {
        PgTestDatabase copy(m_server->name());
        const QString lotsSum = QStringLiteral("SELECT count(*) || ' ' || sum(\"PESO\") FROM \"TALQO_PCP\".\"LOTE_ENTRADA\"");
        const QString before = copy.value(lotsSum);
        Run run = demoData(plantArguments(copy.connInfo()) << QStringLiteral("--seed") << QStringLiteral("2")
                                                             << QStringLiteral("--force"));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(copy.value(lotsSum) != before);
        // The first plant again, replacing the second: the file's rows exactly.
        run = demoData(plantArguments(copy.connInfo()) << QStringLiteral("--force"));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(copy.value(lotsSum), before);
        auto handle = data::DatabaseHandle::openServer(copy.connInfo(), data::Session::defaultSession(),
                                                       data::openServerCatalog);
        for (const QString &table : suitedb::DemoDataGenerator::tables())
            QVERIFY2(tableRows(*handle, table) == tableRows(*m_embedded, table), qPrintable(table));
        QCOMPARE(copy.value(QStringLiteral("SELECT nextval('\"TALQO_PEC\".\"SEQ_PESAGEM_DESOSSA\"')")),
                 copy.value(QStringLiteral("SELECT max(\"ID_PESAGEM_DESOSSA\") + 1 FROM \"TALQO_PEC\".\"PESAGEM_DESOSSA\"")));
    }
};

QTEST_MAIN(TestPgDemoData)
#include "tst_pgdemodata.moc"
