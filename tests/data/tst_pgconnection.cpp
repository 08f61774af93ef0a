// A session on the server: how it is opened and set up, what a refused or impossible connection
// says (never the password), a statement cancelled from another thread, and a session that the
// server ended.
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgTestDatabase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <libpq-fe.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

using namespace talqo::data;
using talqo::engine::Value;
using talqo::test::PgTestDatabase;

namespace {

Value valueOf(PgConnection &connection, const QString &text)
{
    auto statement = connection.prepare(text);
    statement->execute();
    return statement->next() ? statement->value(0) : Value::null();
}

std::optional<PgError> errorOfRunning(PgConnection &connection, const QString &text)
{
    try {
        auto statement = connection.prepare(text);
        statement->execute();
        while (statement->next()) {
        }
    } catch (const PgError &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<PgError> errorOfConnecting(const QString &connectionString)
{
    try {
        PgConnection connection(connectionString);
    } catch (const PgError &e) {
        return e;
    }
    return std::nullopt;
}

// The value of a connection-string keyword ("port", "host").
QString keywordOf(const QString &connInfo, const QString &keyword)
{
    const QRegularExpression re(QStringLiteral("(?:^| )%1=(\\S+)").arg(keyword));
    return re.match(connInfo).captured(1);
}

} // namespace

class tst_PgConnection : public QObject
{
    Q_OBJECT

private slots:
    void init() { TALQO_REQUIRE_PG_SERVER(); }

    void sessionIsSetUp_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("timeoutSetting");
        QTest::newRow("no statement timeout") << 0 << "0";
        QTest::newRow("statement timeout") << 1500 << "1500ms";
    }
    void sessionIsSetUp()
    {
        QFETCH(int, timeoutMs);
        QFETCH(QString, timeoutSetting);
        PgTestDatabase db;
        PgConnectionOptions options;
        options.statementTimeoutMs = timeoutMs;
        PgConnection connection(db.connInfo(), options);
        QVERIFY(connection.isConnected());
        QCOMPARE(valueOf(connection, "SHOW client_encoding").text, "UTF8");
        QCOMPARE(valueOf(connection, "SHOW DateStyle").text, "ISO, DMY");
        QCOMPARE(valueOf(connection, "SHOW statement_timeout").text, timeoutSetting);
        QCOMPARE(valueOf(connection, "SHOW application_name").text, "talqo");
        QCOMPARE(valueOf(connection, "SELECT current_database()").text, db.name());
        // Autocommit: a change is there for other sessions at once.
        connection.execute("CREATE TABLE t (n int)");
        connection.execute("INSERT INTO t VALUES (1)");
        QCOMPARE(db.value("SELECT count(*) FROM t"), "1");
    }

    // The memory for sorts and hashes is raised to what the options ask, never lowered below
    // what the server gives the session (the test cluster gives 64MB).
    void workMemIsRaisedOnly_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("setting");
        QTest::newRow("nothing asked: the server's") << QString() << "64MB";
        QTest::newRow("more than the server's") << "128MB" << "128MB";
        QTest::newRow("less than the server's") << "16MB" << "64MB";
    }
    void workMemIsRaisedOnly()
    {
        QFETCH(QString, asked);
        QFETCH(QString, setting);
        PgTestDatabase db;
        PgConnection::Options options;
        options.workMem = asked;
        PgConnection connection(db.connInfo(), options);
        QCOMPARE(valueOf(connection, "SHOW work_mem").text, setting);
        // Set again when the session is opened again.
        connection.reset();
        QCOMPARE(valueOf(connection, "SHOW work_mem").text, setting);
    }

    // A database whose configuration turns standard strings off still reads a backslash in a
    // literal as itself: the writers' literals double quotes and escape nothing else.
    void backslashInLiteralIsAnOrdinaryCharacter()
    {
        PgTestDatabase db;
        db.exec(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(db.name()));
        PgConnection connection(db.connInfo());
        QCOMPARE(valueOf(connection, "SHOW standard_conforming_strings").text, "on");
        QCOMPARE(valueOf(connection, "SELECT 'C:\\temp\\n'' ok'").text, "C:\\temp\\n' ok");
    }

    void connectionStringAsUri()
    {
        PgTestDatabase db;
        const QString info = db.connInfo();
        const QString uri = "postgresql:///" + db.name() + "?host="
            + QString::fromLatin1(QUrl::toPercentEncoding(keywordOf(info, "host"))) + "&port="
            + keywordOf(info, "port") + "&user=postgres&application_name=trial";
        PgConnection connection(uri);
        QCOMPARE(valueOf(connection, "SELECT current_database()").text, db.name());
        QCOMPARE(valueOf(connection, "SHOW application_name").text, "trial");
    }

    void unreadableConnectionStringsDoNotShowTheirValues_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("word without =") << "host=localhost password=abc Secret-42" << "Secret-42" << "missing";
        QTest::newRow("unknown option") << "host=localhost passwd=Secret-42" << "Secret-42" << "passwd";
        QTest::newRow("unterminated quote") << "host=localhost password='Secret-42" << "Secret-42"
                                            << "unterminated";
        QTest::newRow("URI with a bad escape") << "postgresql://u:Secret%zz42@localhost/db" << "Secret"
                                               << "percent";
        QTest::newRow("URI parameter with a bad escape") << "postgresql://localhost/db?password=Secret%zz42"
                                                         << "Secret" << "percent";
        QTest::newRow("URI with an unknown parameter") << "postgresql://localhost/db?passwd=Secret-42"
                                                       << "Secret-42" << "query parameter";
    }
    void unreadableConnectionStringsDoNotShowTheirValues()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, secret);
        QFETCH(QString, inMessage);
        const auto error = errorOfConnecting(connectionString);
        QVERIFY(error);
        QCOMPARE(error->code(), PgErrorCode::BadConnectString);
        QVERIFY2(!error->text().contains(secret), qPrintable(error->text()));
        QVERIFY2(error->text().contains(inMessage), qPrintable(error->text()));
    }

    void refusedLoginsAreOra01017WithoutThePassword_data()
    {
        QTest::addColumn<bool>("knownUser");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("namesUser"); // the server's refusal does; libpq's own does not
        QTest::newRow("wrong password") << true << "Wrong-Battery-2" << true;
        QTest::newRow("unknown user") << false << "Correct-Horse-1" << true;
        QTest::newRow("no password") << true << "" << false;
    }
    void refusedLoginsAreOra01017WithoutThePassword()
    {
        QFETCH(bool, knownUser);
        QFETCH(QString, password);
        QFETCH(bool, namesUser);
        PgTestDatabase db;
        const QString role = db.createRole("clerk", "Correct-Horse-1");
        const QString user = knownUser ? role : role + "_nobody";
        if (db.tcpConnInfo(role, password).isEmpty())
            QSKIP("the test cluster does not listen on 127.0.0.1");
        const auto error = errorOfConnecting(db.tcpConnInfo(user, password));
        QVERIFY(error);
        QVERIFY2(error->code() == PgErrorCode::InvalidLogon, qPrintable(error->text()));
        QVERIFY2(error->text().contains(user) == namesUser, qPrintable(error->text()));
        QVERIFY2(!error->text().contains("Correct-Horse-1"), qPrintable(error->text()));
        if (!password.isEmpty())
            QVERIFY2(!error->text().contains(password), qPrintable(error->text()));
        QVERIFY2(!error->text().contains("LOCATION"), qPrintable(error->text()));

        PgConnection right(db.tcpConnInfo(role, "Correct-Horse-1"));
        QCOMPARE(valueOf(right, "SELECT session_user").text, role);
    }

    void noServerIsOra12541_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("nothing on the port") << "host=127.0.0.1 port=1 dbname=x user=x" << "127.0.0.1";
        QTest::newRow("no socket in the folder") << "host=/nonexistent-folder port=5432 dbname=x user=x"
                                                 << "/nonexistent-folder";
    }
    void noServerIsOra12541()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, inMessage);
        const auto error = errorOfConnecting(connectionString);
        QVERIFY(error);
        QVERIFY2(error->code() == PgErrorCode::NoListener, qPrintable(error->text()));
        QVERIFY2(error->text().startsWith("ORA-12541: TNS:no listener ("), qPrintable(error->text()));
        QVERIFY2(error->text().contains(inMessage), qPrintable(error->text()));
        QVERIFY2(!error->text().contains('\n'), qPrintable(error->text()));
    }

    // Something listens but never answers: connect_timeout ends the wait.
    void silentServerIsOra12170()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
        QCOMPARE(::listen(listener, 4), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
        const auto error = errorOfConnecting(
                QStringLiteral("host=127.0.0.1 port=%1 connect_timeout=1 dbname=x user=x").arg(ntohs(address.sin_port)));
        ::close(listener);
        QVERIFY(error);
        QVERIFY2(error->code() == PgErrorCode::ConnectTimeout, qPrintable(error->text()));
        QVERIFY2(error->text().contains("127.0.0.1"), qPrintable(error->text()));
    }

    void missingDatabaseIsOra12514()
    {
        PgTestDatabase db;
        QString info = db.connInfo();
        info.replace("dbname=" + db.name(), "dbname=" + db.name() + "_missing");
        const auto error = errorOfConnecting(info);
        QVERIFY(error);
        QVERIFY2(error->code() == PgErrorCode::UnknownService, qPrintable(error->text()));
        QVERIFY2(error->text().contains(db.name() + "_missing"), qPrintable(error->text()));
    }

    void cancelFromAnotherThread()
    {
        PgTestDatabase db;
        PgConnection connection(db.connInfo());
        QVERIFY(connection.cancel()); // nothing running: no harm done
        QCOMPARE(valueOf(connection, "SELECT 1"), Value::fromInteger(1));

        std::optional<PgError> error;
        QElapsedTimer clock;
        clock.start();
        std::thread running([&] { error = errorOfRunning(connection, "SELECT pg_sleep(10)"); });
        QTRY_COMPARE(db.value("SELECT count(*) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(10)' "
                              "AND state = 'active'"),
                     "1");
        QVERIFY(connection.cancel());
        running.join();
        QVERIFY(error);
        QVERIFY2(error->code() == PgErrorCode::UserRequestedCancel, qPrintable(error->text()));
        // Stopped, not finished: well before the ten seconds.
        QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(connection.isConnected());
        QCOMPARE(valueOf(connection, "SELECT 2"), Value::fromInteger(2));
    }

    void statementTimeout()
    {
        PgTestDatabase db;
        PgConnectionOptions options;
        options.statementTimeoutMs = 200;
        PgConnection connection(db.connInfo(), options);
        const auto error = errorOfRunning(connection, "SELECT pg_sleep(3)");
        QVERIFY(error);
        QCOMPARE(error->code(), PgErrorCode::UserRequestedCancel);
        connection.setStatementTimeout(0);
        QCOMPARE(valueOf(connection, "SHOW statement_timeout").text, "0");
        QVERIFY(!errorOfRunning(connection, "SELECT pg_sleep(0.3)"));
    }

    void sessionLost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ended by the server while idle") << "idle";
        QTest::newRow("ended by the server under a statement") << "running";
        // Nothing from the server at all, as when the network goes.
        QTest::newRow("connection cut") << "cut";
    }
    void sessionLost()
    {
        QFETCH(QString, how);
        PgTestDatabase db;
        PgConnectionOptions options;
        options.statementTimeoutMs = 0;
        PgConnection connection(db.connInfo(), options);
        const int pid = connection.serverProcessId();
        std::optional<PgError> lost;
        if (how == "running") {
            std::thread running([&] { lost = errorOfRunning(connection, "SELECT pg_sleep(10)"); });
            QTRY_COMPARE(db.value("SELECT count(*) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(10)'"),
                         "1");
            QCOMPARE(db.value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), "t");
            running.join();
        } else {
            if (how == "idle")
                QCOMPARE(db.value(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)), "t");
            else
                QCOMPARE(::shutdown(PQsocket(connection.handle()), SHUT_RDWR), 0);
            lost = errorOfRunning(connection, "SELECT 1");
        }
        QVERIFY(lost);
        QVERIFY2(lost->code() == PgErrorCode::EndOfFileOnChannel, qPrintable(lost->text()));
        QVERIFY(!connection.isConnected());

        const auto afterwards = errorOfRunning(connection, "SELECT 1");
        QVERIFY(afterwards);
        QVERIFY2(afterwards->code() == PgErrorCode::NotConnected, qPrintable(afterwards->text()));

        connection.reset();
        QVERIFY(connection.isConnected());
        QVERIFY(connection.serverProcessId() != pid);
        QCOMPARE(valueOf(connection, "SELECT 3"), Value::fromInteger(3));
        QCOMPARE(valueOf(connection, "SHOW DateStyle").text, "ISO, DMY");
        // The new session can be cancelled too.
        std::optional<PgError> error;
        std::thread running([&] { error = errorOfRunning(connection, "SELECT pg_sleep(10)"); });
        QTRY_COMPARE(db.value("SELECT count(*) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(10)' "
                              "AND state = 'active'"),
                     "1");
        QVERIFY(connection.cancel());
        running.join();
        QVERIFY(error);
        QCOMPARE(error->code(), PgErrorCode::UserRequestedCancel);
    }
};

QTEST_GUILESS_MAIN(tst_PgConnection)
#include "tst_pgconnection.moc"
