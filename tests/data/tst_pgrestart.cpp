// The server goes away under a connected client, and comes back: a restart between two statements
// loses the session (ORA-03113) and the next statement reconnects once, with the session's set-up
// made again; while the server is still down that reconnection fails with a message that says so
// (ORA-03114, the server's reason inside) and the one after the server is back succeeds. A server
// down when a program starts: the data layer says no server answers (ORA-12541), the host and
// desossa-report end with a message and their documented status, never a crash or a hang.
//
// The test restarts a cluster of its own (the test run's cluster is shared with suites running at
// the same time), made with the project's talqo-pg-cluster beside the run's.

#include "Database.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgServerSession.h"
#include "NumberTable.h"
#include "PgTestDatabase.h"
#include "Query.h"
#include "Session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::data;
using talqo::test::PgSession;
using talqo::test::PgTestDatabase;
using talqo::test::Ending;
using talqo::test::openNumbers;

namespace {

struct Run
{
    int status = -1;
    QString errors;
};

Run runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-2, QStringLiteral("did not end")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestPgRestart : public QObject
{
    Q_OBJECT
    QString m_dir; // the cluster's folder
    QString m_port;
    QString m_connInfo;
    QTemporaryDir m_files;
    Session m_session{QStringLiteral("restart")};
    std::unique_ptr<DatabaseHandle> m_handle;
    std::unique_ptr<Database> m_database;

    bool cluster(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(TALQO_PG_CLUSTER), arguments);
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (process.exitCode() != 0)
            qWarning("talqo-pg-cluster %s: %s", qPrintable(arguments.join(' ')),
                     process.readAllStandardError().constData());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool stopServer() { return cluster({QStringLiteral("stop"), m_dir}); }
    // Back on the port it had, where its clients look for it.
    bool startServer() { return cluster({QStringLiteral("start"), m_dir, QStringLiteral("--port"), m_port}); }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        QVERIFY(m_files.isValid());
        // Beside the run's own cluster: a folder the server's owner can reach.
        m_dir = qEnvironmentVariable("TALQO_TEST_PG_DIR") + QStringLiteral("-restart-%1")
                        .arg(QCoreApplication::applicationPid());
        QVERIFY(cluster({QStringLiteral("start"), m_dir, QStringLiteral("--fresh"), QStringLiteral("--throwaway")}));
        QFile port(m_dir + QStringLiteral("/port"));
        QVERIFY(port.open(QIODevice::ReadOnly));
        m_port = QString::fromLatin1(port.readAll()).trimmed();
        m_connInfo = QStringLiteral("host=%1/socket port=%2 user=postgres dbname=postgres").arg(m_dir, m_port);
        PgSession admin(m_connInfo);
        admin.exec(QStringLiteral("CREATE SCHEMA \"TALQO_PEC\"; CREATE TABLE \"TALQO_PEC\".\"NUMERO\" (\"N\" numeric(4)); "
                                  "INSERT INTO \"TALQO_PEC\".\"NUMERO\" SELECT generate_series(1, 5)"));
    }
    void cleanupTestCase()
    {
        if (m_dir.isEmpty())
            return;
        stopServer();
        QDir(m_dir).removeRecursively();
    }

    void init()
    {
        QVERIFY(startServer()); // whatever an earlier function left
        m_handle = DatabaseHandle::openServer(m_connInfo, m_session, talqo::test::numberTableCatalog);
        m_database = std::make_unique<Database>(m_session);
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());
    }
    void cleanup()
    {
        m_database.reset();
        m_handle.reset();
    }

    void restartBetweenTwoStatements()
    {
        int setUps = 0;
        m_handle->setSessionSetUp([&](DatabaseHandle &handle) {
            ++setUps;
            handle.server().server().execute(
                    QStringLiteral("SELECT set_config('application_name', 'talqo-again', false)"));
        });
        QCOMPARE(openNumbers(m_session).rows, 5);
        const int pid = m_handle->server().server().serverProcessId();
        QVERIFY(stopServer());
        QVERIFY(startServer());

        const Ending lost = openNumbers(m_session);
        QCOMPARE(lost.code, PgErrorCode::EndOfFileOnChannel);
        // The server's own reason: it said so to its sessions as it went down.
        QCOMPARE(lost.text, QStringLiteral("ORA-03113: terminating connection due to administrator command"));
        QCOMPARE(setUps, 0);

        QCOMPARE(openNumbers(m_session).rows, 5);
        QCOMPARE(setUps, 1);
        QVERIFY(m_handle->server().server().serverProcessId() != pid);
        auto name = m_handle->server().server().prepare(QStringLiteral("SELECT current_setting('application_name')"));
        name->execute();
        QVERIFY(name->next());
        QCOMPARE(name->value(0).text, QStringLiteral("talqo-again"));
    }

    void serverStillDownAtTheNextAction()
    {
        int setUps = 0;
        m_handle->setSessionSetUp([&](DatabaseHandle &) { ++setUps; });
        QVERIFY(stopServer());

        QCOMPARE(openNumbers(m_session).code, PgErrorCode::EndOfFileOnChannel);
        // The next action tries once, says why it could not, and leaves the handle usable.
        const Ending refused = openNumbers(m_session);
        QCOMPARE(refused.code, PgErrorCode::NotConnected);
        QVERIFY2(refused.text.startsWith(QStringLiteral(
                         "ORA-03114: not connected to ORACLE: the connection to the server was lost "
                         "and could not be made again (ORA-12541: TNS:no listener")),
                 qPrintable(refused.text));
        QCOMPARE(setUps, 0);

        QVERIFY(startServer());
        QCOMPARE(openNumbers(m_session).rows, 5);
        QCOMPARE(setUps, 1);
    }

    void serverDownWhenTheHandleOpens()
    {
        cleanup();
        QVERIFY(stopServer());
        try {
            DatabaseHandle::openServer(m_connInfo, m_session, talqo::test::numberTableCatalog);
            QFAIL("a session opened on a server that is down");
        } catch (const engine::EngineError &error) {
            QCOMPARE(error.code(), PgErrorCode::NoListener);
            QVERIFY2(error.text().contains(m_dir + QStringLiteral("/socket/.s.PGSQL.") + m_port),
                     qPrintable(error.text())); // where it looked
        }
        QVERIFY(startServer());
        m_handle = DatabaseHandle::openServer(m_connInfo, m_session, talqo::test::numberTableCatalog);
        m_database = std::make_unique<Database>(m_session);
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());
        QCOMPARE(openNumbers(m_session).rows, 5);
    }

    // The programs a user starts, with the server down: a message and the documented status.
    void programsStartWithTheServerDown_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("talqo-host") << QStringLiteral(TALQO_HOST_BINARY)
                                    << QStringList {"--module", TALQO_MODULE_LIBRARY} << 1
                                    << "talqo-host: não foi possível abrir PostgreSQL host=";
        QTest::newRow("desossa-report")
                << QStringLiteral(DESOSSA_REPORT_BIN)
                << QStringList {"--tab", "entrada", "--from", "01/03/2026", "--to", "31/03/2026",
                                "--csv", m_files.filePath("entrada.csv"), "--module", TALQO_MODULE_LIBRARY}
                << 2 << "ORA-12541: TNS:no listener";
    }
    void programsStartWithTheServerDown()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        cleanup();
        QVERIFY(stopServer());
        const QString settings = m_files.filePath(QStringLiteral("desossa.ini"));
        {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[role]\nName=TALQO_USER\nPassword=not-needed-here\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALQO_DESOSSA_SETTINGS"), settings);
        environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent/pgpass"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run run = runProgram(program, QStringList {"--server", m_connInfo} + arguments, environment);
        QCOMPARE(run.status, status);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QStringLiteral("ORA-12541")), qPrintable(run.errors));
        QVERIFY(!QFile::exists(m_files.filePath(QStringLiteral("entrada.csv"))));
        QVERIFY(startServer());
    }
};

QTEST_GUILESS_MAIN(TestPgRestart)
#include "tst_pgrestart.moc"
