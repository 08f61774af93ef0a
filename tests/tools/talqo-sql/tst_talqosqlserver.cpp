// talqo-sql --server: the built console against a database of the test run's PostgreSQL cluster
// writes what it writes for the same statements against a file, and takes no password on its
// command line.

#include "PgTestDatabase.h"
#include "SuiteDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using talqo::test::PgTestDatabase;

class TestTalqoSqlServer : public QObject
{
    Q_OBJECT

    struct Run
    {
        QString out;
        QString err;
        int exitCode = -1;
    };

    QTemporaryDir m_dir;
    std::unique_ptr<PgTestDatabase> m_pg;
    QString m_login;
    int m_files = 0;

    static Run run(const QStringList &arguments, const QString &input,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TALQO_SQL_BINARY), arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input.toUtf8());
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            process.kill();
        return {QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
                process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
    }

    // A new file database whose USER is the server's login.
    QStringList newFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("suite%1.db").arg(++m_files));
        run({"--db", file, "--create"}, QString());
        return {"--db", file, "--user", m_login};
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        QVERIFY(m_dir.isValid());
        m_pg = std::make_unique<PgTestDatabase>();
        for (const QString &script : talqo::suitedb::postgresServerScripts())
            m_pg->exec(script);
        m_login = m_pg->value(QStringLiteral("SELECT session_user"));
    }

    void cleanupTestCase() { m_pg.reset(); }

    void sameAsOnAFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("exitCode");
        const QStringList csv {"--csv"};
        QTest::newRow("CSV: numbers") << csv << "SELECT 2 n, 3.5 m, -0.25 l, 0.1 + 0.2 s, 7 / 2 q FROM DUAL;\n"
                                      << "N,M,L,S,Q\n2,3.5,-0.25,0.3,3.5\n\n" << 0;
        QTest::newRow("CSV: NULL and ''") << csv << "SELECT NULL a, '' b, 'x' c FROM DUAL;\n" << "A,B,C\n,,x\n\n" << 0;
        QTest::newRow("CSV: dates") << csv
                                    << "SELECT TO_DATE('05/03/2026 14:07:09','DD/MM/YYYY HH24:MI:SS') d FROM DUAL;\n"
                                    << "D\n2026-03-05 14:07:09\n\n" << 0;
        QTest::newRow("CSV: the session's settings last") << csv
                << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.';\nSELECT TO_CHAR(1.5) x FROM DUAL;\n"
                << "X\n\"1,5\"\n\n" << 0;
        QTest::newRow("CSV: a block ends at a slash line") << csv << "BEGIN\n  NULL;\nEND;\n/\nSELECT 1 a FROM DUAL;\n"
                                                           << "A\n1\n\n" << 0;
        QTest::newRow("table for people") << QStringList() << "SELECT 1 a, 'x' b FROM DUAL;\n"
                                          << "A  B\n-  -\n1  x\n\n1 row selected.\n\n" << 0;
        QTest::newRow("a failure ends the run") << csv << "SELECT 1 / 0 x FROM DUAL;\nSELECT 1 a FROM DUAL;\n" << "" << 1;
    }

    void sameAsOnAFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, input);
        QFETCH(QString, out);
        QFETCH(int, exitCode);
        const Run file = run(newFile() + options, input);
        const Run server = run(QStringList {"--server", m_pg->connInfo()} + options, input);
        QCOMPARE(file.out, out);
        QCOMPARE(server.out, out);
        QCOMPARE(file.exitCode, exitCode);
        QCOMPARE(server.exitCode, exitCode);
        // The same code first; the wording after it is each database's own.
        QCOMPARE(server.err.left(10), file.err.left(10));
    }

    void userIsTheLogin()
    {
        const Run server = run({"--server", m_pg->connInfo(), "--csv"}, "SELECT USER u FROM DUAL;\n");
        QCOMPARE(server.err, QString());
        QCOMPARE(server.out, "U\n" + m_login.toUpper() + "\n\n");
    }

    void passwordFromThePasswordFile_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("the password in PGPASSFILE") << true;
        QTest::newRow("no password anywhere: the login is refused") << false;
    }

    // Over TCP every login needs its password: libpq reads it from PGPASSFILE, as the string
    // must not hold it.
    void passwordFromThePasswordFile()
    {
        QFETCH(bool, withFile);
        const QString password = QStringLiteral("Pw.Arquivo 42");
        const QString role = m_pg->createRole(QStringLiteral("sql%1").arg(withFile), password);
        QString connInfo = m_pg->tcpConnInfo(role, password);
        if (connInfo.isEmpty())
            QFAIL("the test cluster does not listen on 127.0.0.1");
        connInfo.truncate(connInfo.lastIndexOf(QLatin1String(" password=")));
        const QString port = QRegularExpression(QStringLiteral("port=(\\d+)")).match(connInfo).captured(1);
        const QString passFile = m_dir.filePath(QStringLiteral("pgpass%1").arg(withFile));
        if (withFile) {
            QFile file(passFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n").arg(port, m_pg->name(), role, password).toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), passFile);
        const Run result = run({"--server", connInfo, "--csv"}, "SELECT USER u FROM DUAL;\n", environment);
        QCOMPARE(result.out, withFile ? "U\n" + role.toUpper() + "\n\n" : QString());
        if (withFile)
            QCOMPARE(result.err, QString());
        else
            QVERIFY2(result.err.startsWith("ORA-01017"), qPrintable(result.err));
        QVERIFY2(!result.err.contains(password), qPrintable(result.err));
        QCOMPARE(result.exitCode, withFile ? 0 : 1);
    }

    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::newRow("password= in the string") << QStringList {"--server", "dbname=x password=Segredo9"}
                                                 << "holds a password";
        QTest::newRow("a password in a URI") << QStringList {"--server", "postgresql://eu:Segredo9@localhost/x"}
                                             << "holds a password";
        QTest::newRow("a line break in the string") << QStringList {"--server", "dbname=x\nhost=elsewhere"}
                                                    << "control character";
        QTest::newRow("a service read from elsewhere") << QStringList {"--server", "service=plant"}
                                                       << "names a service";
        QTest::newRow("server options for the session")
                << QStringList {"--server", "dbname=x options='-c search_path=evil'"} << "'options' is not accepted";
        QTest::newRow("a quote inside a value") << QStringList {"--server", "dbname='x\\'y'"}
                                                << "quote or a backslash";
        QTest::newRow("--server and --db") << QStringList {"--server", "dbname=x", "--db", "x.db"}
                                           << "--server takes neither --db";
        QTest::newRow("--server and --user") << QStringList {"--server", "dbname=x", "--user", "u"}
                                             << "--server takes neither --db";
        QTest::newRow("an empty string") << QStringList {"--server", " "} << "--server CONNINFO is empty";
        QTest::newRow("--create-schema on a file") << QStringList {"--db", "x.db", "--create-schema"}
                                                   << "--create-schema is for a server";
        QTest::newRow("a password file without --create-schema")
                << QStringList {"--server", "dbname=x", "--role-password-file", "f"} << "go with --create-schema";
    }

    // Usage errors: nothing is run, no password is repeated.
    void refusedArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        const Run result = run(arguments, "SELECT 1 FROM DUAL;\n");
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(problem), qPrintable(result.err));
        QVERIFY2(!result.err.contains("Segredo9"), qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }

    // The suite installed on an empty database by one command, then used as a DBA uses it: a
    // table made, written and read in one session, the suite's tables and routines there; a second
    // install refused and nothing changed; without the role's password nothing is tried.
    void createSchemaThenStatements()
    {
        // A role belongs to the cluster, which the run's other tests share: a name of this run's own.
        const QString role = QStringLiteral("TALQO_SQL_%1").arg(QCoreApplication::applicationPid());
        {
            PgTestDatabase db;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("TALQO_ROLE_PASSWORD"));
            const QStringList install {"--server", db.connInfo(), "--create-schema", "--role", role};
            const Run withoutPassword = run(install, QString(), environment);
            QCOMPARE(withoutPassword.exitCode, 1);
            QVERIFY2(withoutPassword.err.contains("TALQO_ROLE_PASSWORD"), qPrintable(withoutPassword.err));
            QCOMPARE(db.value("SELECT count(*) FROM pg_namespace WHERE nspname = 'TALQO'"), QString("0"));

            QFile passwordFile(m_dir.filePath("role-password"));
            QVERIFY(passwordFile.open(QIODevice::WriteOnly));
            passwordFile.write("Senha-do-papel-1\n");
            passwordFile.close();
            const QStringList withPassword = install + QStringList {"--role-password-file", passwordFile.fileName()};
            const Run installed = run(withPassword, QString(), environment);
            QVERIFY2(installed.exitCode == 0, qPrintable(installed.err));
            QCOMPARE(installed.out, QString("suite schema installed\n"));

            const Run used = run({"--server", db.connInfo(), "--csv"},
                                 "CREATE TABLE TALQO.NOTA (N NUMBER(5,2), T VARCHAR2(3));\n"
                                 "INSERT INTO TALQO.NOTA VALUES (1.005, 'AB');\n"
                                 "SELECT N, T FROM TALQO.NOTA;\n"
                                 "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END C FROM TALQO.MENSAGEM_ERRO;\n"
                                 "SELECT TALQO.PERMISSAO_EMPRESA(1) P FROM DUAL;\n");
            QVERIFY2(used.exitCode == 0, qPrintable(used.err));
            QCOMPARE(used.out, QString("N,T\n1.01,AB\n\nC\n1\n\nP\n0\n\n"));

            const Run again = run(withPassword, QString(), environment);
            QCOMPARE(again.exitCode, 1);
            QVERIFY2(!again.err.isEmpty(), "a second install says why it refuses");
            QVERIFY2(!again.err.contains("Senha-do-papel-1"), qPrintable(again.err));
            QCOMPARE(db.value("SELECT count(*) FROM \"TALQO\".\"NOTA\""), QString("1"));
        }
        m_pg->exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    // A database the server does not have: the server's refusal as an ORA code, exit 1.
    void unknownDatabase()
    {
        const QString connInfo = m_pg->connInfo() + " dbname=talqo_nao_existe";
        const Run result = run({"--server", connInfo}, "SELECT 1 FROM DUAL;\n");
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith("ORA-12514"), qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestTalqoSqlServer)
#include "tst_talqosqlserver.moc"
