// desossa-report --server: the same plant on a file and on a database of the test run's
// PostgreSQL cluster gives, tab by tab, the same CSV byte for byte, the same workbook cell for cell
// and the same report page for page; a database that cannot be chosen is a usage error.

#include "../../deboning/DesossaTestDatabase.h"
#include "../../deboning/OrdensTestData.h"
#include "../../ui/XlsxReadBack.h"
#include "DatabaseHandle.h"
#include "HostSetup.h"
#include "PdfText.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ServerInstall.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using talqo::test::PgTestDatabase;

namespace {
// Outcome of one run of the program. Status stays at -1 unless the process ended by itself, so a
// crash can't be taken for one of the exit codes the tests expect (0, 1 or 2).
struct Run
{
    int status = -1;
    QString errors;
};

// Runs the real desossa-report binary as a child process and waits for it. The tests see only what
// a user would: the exit code, the error stream and the files written. Each caller picks the
// settings file, so no test depends on settings already on the machine.
Run report(const QStringList &arguments, const QString &settingsFile, const QString &passFile = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a password file of its own, a run is pointed at a path that does not exist.
    // Otherwise libpq would fall back to the .pgpass in the home directory of whoever runs the
    // tests, and a login expected to fail for want of a password could succeed.
    environment.insert("PGPASSFILE", passFile.isEmpty() ? QStringLiteral("/nonexistent/pgpass") : passFile);
    environment.insert("TALQO_DESOSSA_SETTINGS", settingsFile);
    // The offscreen platform lets the program draw its reports on a machine with no display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DESOSSA_REPORT_BIN),
                  arguments + QStringList {"--module", QStringLiteral(TALQO_MODULE_LIBRARY)});
    if (!process.waitForFinished(120000))
        process.kill();
    // exitCode() means something only after a normal exit, so a crash is reported as -1 instead.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that can't be opened yields a marker text rather than an empty array, so a missing output
// differs from one that was written empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A workbook as comparable text: every cell with its type, value, formula, format and weight,
// the merged ranges, outline levels, frozen pane and filter.
QStringList workbook(const QString &path)
{
    const XlsxReadBack book(path);
    // The readable flag goes first so that a caller can check it with value(0) before comparing.
    // Two unreadable workbooks could otherwise give equal lists and pass as a match.
    QStringList out {book.ok ? "ok" : "unreadable", book.sheetName, book.merged.join(' '),
                     book.frozenAt, book.autoFilter};
    for (auto it = book.cells.cbegin(); it != book.cells.cend(); ++it)
        out << QStringLiteral("%1 %2|%3|%4|%5|%6")
                       .arg(it.key(), it->type, it->value, it->formula, it->numberFormat)
                       .arg(it->bold);
    QList<int> rows = book.outlineLevel.keys();
    // Rows are put in ascending order so that the comparison of two workbooks does not depend on
    // the order in which the container hands out its keys.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        out << QStringLiteral("outline %1=%2").arg(row).arg(book.outlineLevel.value(row));
    return out;
}

// Used for settings files and for the libpq password file alike. The default, read and write for
// the owner alone, matters for both: libpq ignores a password file that group or others can
// access, and the program refuses a settings file holding a server password that others can read.
void writeSettings(const QString &path, const QString &text,
                   QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    // The mode is set explicitly because that of a new file depends on the umask of the process,
    // while theLoginsPassword needs an exact one.
    QVERIFY(file.setPermissions(permissions));
}
} // namespace

// The two plants are built once in initTestCase and then shared by the tests, which read them
// through the program and add nothing but logins. A test that changed a plant's rows on one side
// would break the file and server comparisons of the others.
class TestDesossaReportServer : public QObject
{
    Q_OBJECT

    // One plant on both databases.
    struct Plant
    {
        // Built from the same list of SQL statements as the server database; the comparisons rest
        // on the two holding equal rows.
        std::unique_ptr<suitedb::SuiteFixture> file;
        std::unique_ptr<PgTestDatabase> server;
        QString role; // the suite's role of this server database (roles belong to the cluster)
        QString settings; // the module's settings naming that role
    };

    // Holds the settings files, which must last as long as the tests that hand their paths to the
    // program.
    QTemporaryDir m_dir;
    // Roles outlive the databases they were made for, so their names are kept here for
    // cleanupTestCase to drop. The length of the list also numbers the next role.
    QStringList m_roles;
    int m_logins = 0; // logins made for one test each (dropped with the database)
    Plant m_small; // weighings, lots and costs of March 2025
    Plant m_orders; // production orders with items and boxes
    QString m_fileSettings; // written by the first run on a file, from its role-password file

    // Builds the file first, then the server database: install the suite under a role of its own,
    // write the settings naming that role, and finally run the rows. Failures in the database
    // helpers are expected as exceptions, which initTestCase catches.
    Plant plant(const QStringList &rows)
    {
        Plant plant;
        plant.file = std::make_unique<suitedb::SuiteFixture>(rows);
        // The role password is left where the program looks for it beside the file database. The
        // first run on a file takes it from there to write m_fileSettings. Both plants use the
        // same password, so that one settings file serves both.
        QFile password(host::HostSetup::rolePasswordFile(plant.file->file()));
        if (password.open(QIODevice::WriteOnly)) {
            password.write(suitedb::SuiteFixture::rolePassword().toUtf8());
            password.close();
            password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        plant.server = std::make_unique<PgTestDatabase>();
        // The process id keeps test runs sharing a cluster apart, and the number keeps the plants
        // of one run apart: process 4321 makes TALQO_R4321_0 and then TALQO_R4321_1. The name must
        // be added to m_roles before the next plant is built, or the number would repeat.
        plant.role = QStringLiteral("TALQO_R%1_%2").arg(QCoreApplication::applicationPid()).arg(m_roles.size());
        m_roles << plant.role;
        {
            // The inner block ends this administrative connection as soon as the install is done,
            // before the rows are loaded through a handle of their own.
            data::PgConnection admin(plant.server->connInfo());
            suitedb::ServerInstallOptions install;
            install.rolePassword = suitedb::SuiteFixture::rolePassword();
            install.roleName = plant.role;
            suitedb::installOnServer(admin, install);
        }
        plant.settings = m_dir.filePath(plant.role + QStringLiteral(".ini"));
        writeSettings(plant.settings, QStringLiteral("[role]\nName=%1\nPassword=%2\n")
                                              .arg(plant.role, suitedb::SuiteFixture::rolePassword()));
        // The rows run after the install and in list order, one statement at a time, because later
        // statements may refer to what earlier ones put in place.
        auto admin = data::DatabaseHandle::openServer(plant.server->connInfo(), data::Session::defaultSession(),
                                                      data::openServerCatalog);
        for (const QString &row : rows)
            admin->execute(row);
        return plant;
    }

    // Only the tab "ordens" reads the production orders; every other tab name falls to the plant
    // with weighings, lots and costs.
    Plant &plantOf(const QString &tab) { return tab == QLatin1String("ordens") ? m_orders : m_small; }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        QVERIFY(m_dir.isValid());
        suitedb::registerServerObjects();
        // The plant user's login; logins belong to the cluster, which other tests share: made
        // once, never dropped.
        PgTestDatabase().exec(QStringLiteral("DO $$BEGIN CREATE ROLE teste LOGIN; EXCEPTION WHEN "
                                             "duplicate_object OR unique_violation THEN NULL; END$$"));
        // Costs in March: '1001' 10,00 and '3003' 20,00 a kilogram.
        const QStringList costs = {
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) VALUES (1, "
                "TO_DATE('03/03/2025','DD/MM/YYYY'), 10)",
                "INSERT INTO TALQO_PCP.CUSTO_PRODUTO (SEQUENCIAL_PRODUTO, DATA, VALOR) VALUES (3, "
                "TO_DATE('04/03/2025','DD/MM/YYYY'), 20)"};
        // A failure while building a plant becomes a test failure with the error's own text,
        // instead of an exception leaving the slot.
        try {
            m_small = plant(DesossaTestDatabase::weighings() + DesossaTestDatabase::lots() + costs);
            m_orders = plant(DesossaTestDatabase::plant() + ordenstest::ordens());
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
        m_fileSettings = m_dir.filePath("file.ini");
    }

    void cleanupTestCase()
    {
        // Without a first plant, as when initTestCase stopped early, no connection to the cluster
        // is tried.
        if (!m_small.server)
            return;
        // The plants go before the roles: PostgreSQL refuses to drop a role while objects or
        // grants in a database still depend on it.
        m_small = {};
        m_orders = {};
        PgTestDatabase cluster;
        for (const QString &role : m_roles)
            cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    void everyTabAsOnTheFile_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<int>("rows"); // of the CSV, below its header
        const QStringList march = {"--from", "01/03/2025", "--to", "31/03/2025"};
        const QStringList every = march + QStringList {"--company", "0"};
        QTest::newRow("Entrada, synthetic, every company") << "entrada" << every << true << 3;
        QTest::newRow("Entrada, analytic") << "entrada" << every + QStringList {"--format", "A"} << true << 4;
        QTest::newRow("Entrada, weighing by weighing")
                << "entrada" << march + QStringList {"--company", "1", "--format", "A", "--weighings"} << true << 3;
        QTest::newRow("Entrada, tares grouped, a location")
                << "entrada" << march + QStringList {"--company", "1", "--location", "2", "--group-tares"}
                << true << 1;
        QTest::newRow("Entrada, a family and a line")
                << "entrada" << every + QStringList {"--family", "10", "--line", "1"} << true << 2;
        QTest::newRow("Produção, synthetic") << "producao" << every << true << 2;
        QTest::newRow("Produção, analytic") << "producao" << march + QStringList {"--company", "1", "--format", "A"}
                                           << true << 2;
        QTest::newRow("Reprocesso") << "reprocesso" << every << true << 1;
        QTest::newRow("Reimpressão") << "reimpressao" << every << true << 1;
        QTest::newRow("Ordens de Produção") << "ordens" << march + QStringList {"--company", "1", "--order", "50"}
                                           << false << 3;
        // The run must succeed and still write the CSV header, so zero rows here means a file of
        // exactly one line, not a missing file or an error.
        QTest::newRow("Ordens de Produção, a line not granted")
                << "ordens" << march + QStringList {"--company", "1", "--order", "53"} << false << 0;
    }

    // Each tab written from the file and from the server: CSV, workbook and report.
    void everyTabAsOnTheFile()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, arguments);
        QFETCH(bool, pdf);
        QFETCH(int, rows);
        Plant &p = plantOf(tab);
        QTemporaryDir out;
        // Names the outputs after the side that writes them, so "file" gives file.csv and
        // file.xlsx next to server.csv and server.xlsx. The PDF is asked for only where the data
        // row says so; the production orders go without it.
        const auto outputs = [&](const QString &side) {
            QStringList files {"--csv", out.filePath(side + ".csv"), "--xlsx", out.filePath(side + ".xlsx")};
            if (pdf)
                files << "--pdf" << out.filePath(side + ".pdf");
            return files;
        };
        const Run file = report(QStringList {"--db", p.file->file(), "--user", "TESTE", "--tab", tab}
                                        + arguments + outputs("file"),
                                m_fileSettings);
        QVERIFY2(file.status == 0, qPrintable(file.errors));
        // The login is part of the connection string here, while the file run names its user with
        // --user. The program refuses --user together with --server, so the two command lines
        // can't be made alike.
        const Run server = report(QStringList {"--server", p.server->connInfo("teste"), "--tab", tab}
                                          + arguments + outputs("server"),
                                  p.settings);
        QVERIFY2(server.status == 0, qPrintable(server.errors));

        const QByteArray csv = contents(out.filePath("file.csv"));
        // Three expected rows make four line ends, header included. Checking the count before
        // comparing also rules out two missing files, since the marker text has no line end and
        // would otherwise equal itself.
        QCOMPARE(int(csv.count('\n')), rows + 1);
        QCOMPARE(contents(out.filePath("server.csv")), csv);
        const QStringList book = workbook(out.filePath("file.xlsx"));
        // Checked ahead of the comparison, because two workbooks that both failed to open could
        // compare equal.
        QCOMPARE(book.value(0), QString("ok"));
        QCOMPARE(workbook(out.filePath("server.xlsx")), book);
        if (pdf) {
            const QStringList pages = pdfPages(out.filePath("file.pdf"));
            // Two reports with no readable pages would also be equal, so the file's report must
            // have some.
            QVERIFY(!pages.isEmpty());
            QCOMPARE(pdfPages(out.filePath("server.pdf")), pages);
        }
    }

    // With neither --db nor --server, the settings' [server] group names the database.
    void theSettingsServer()
    {
        const QString settings = m_dir.filePath("with-server.ini");
        // The settings take host and port as separate entries, while the cluster gives one string.
        // From "host=/tmp/pg port=5433" the captures are "/tmp/pg" and "5433"; a string with the
        // two in another order does not match and fails the test.
        QRegularExpressionMatch cluster
                = QRegularExpression("host=(\\S+) port=(\\d+)").match(PgTestDatabase::clusterConnInfo());
        QVERIFY(cluster.hasMatch());
        writeSettings(settings, QStringLiteral("[role]\nName=%1\nPassword=%2\n[server]\nHost=%3\nPort=%4\n"
                                               "DbName=%5\nUser=teste\n")
                                        .arg(m_small.role, suitedb::SuiteFixture::rolePassword(), cluster.captured(1),
                                             cluster.captured(2), m_small.server->name()));
        QTemporaryDir out;
        const QStringList search {"--tab", "producao", "--from", "01/03/2025", "--to", "31/03/2025",
                                  "--company", "0"};
        // Neither --db nor --server is passed, which is what makes the program turn to the
        // [server] group.
        const Run server = report(search + QStringList {"--csv", out.filePath("server.csv")}, settings);
        QVERIFY2(server.status == 0, qPrintable(server.errors));
        const Run file = report(QStringList {"--db", m_small.file->file(), "--user", "TESTE"} + search
                                        + QStringList {"--csv", out.filePath("file.csv")},
                                m_fileSettings);
        QVERIFY2(file.status == 0, qPrintable(file.errors));
        QCOMPARE(contents(out.filePath("server.csv")), contents(out.filePath("file.csv")));
    }

    // A server that refuses the session: the server's reason as an ORA code, status 2, nothing
    // written.
    void serverThatRefuses_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("code");
        QTest::newRow("a database the server does not have") << "talqo_nao_existe" << "teste" << "ORA-12514";
        QTest::newRow("a login the server does not have") << "" << "talqo_ninguem" << "ORA-01017";
    }
    void serverThatRefuses()
    {
        QFETCH(QString, database);
        QFETCH(QString, login);
        QFETCH(QString, code);
        // When the row names a database it is appended at the end, because libpq keeps the last
        // value of a keyword given twice. With an empty name the string keeps its own database, so
        // the login is the only thing wrong.
        QString connInfo = m_small.server->connInfo(login);
        if (!database.isEmpty())
            connInfo += " dbname=" + database;
        QTemporaryDir out;
        const Run run = report({"--server", connInfo, "--tab", "entrada", "--from", "01/03/2025", "--to",
                                "31/03/2025", "--csv", out.filePath("x.csv")},
                               m_small.settings);
        // Status 2 tells a refusal by the server or by a password rule from a usage error, which
        // gives 1.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.errors.contains(code), qPrintable(run.errors));
        QVERIFY(!QFile::exists(out.filePath("x.csv")));
    }

    // Over TCP every login needs its password: from libpq's password file with --server, or from
    // the settings' [server] group for its own server; never repeated in a message.
    void theLoginsPassword_data()
    {
        QTest::addColumn<QString>("source"); // "pgpass", "settings", "none"
        QTest::addColumn<int>("permissions");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // Permissions travel through the data table as plain integers and are turned back into
        // flags when the settings file is written.
        const int ownerOnly = int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("PGPASSFILE") << "pgpass" << ownerOnly << 0 << "";
        QTest::newRow("the settings' [server] Password") << "settings" << ownerOnly << 0 << "";
        // Owner read and write plus read for others is mode 604. The password in the file is
        // correct, so the mode alone must cause the refusal.
        QTest::newRow("the settings' password in a file others can read")
                << "settings" << (ownerOnly | int(QFile::ReadOther)) << 2 << "chmod 600";
        QTest::newRow("no password anywhere") << "none" << ownerOnly << 2 << "ORA-01017";
    }
    void theLoginsPassword()
    {
        QFETCH(QString, source);
        QFETCH(int, permissions);
        QFETCH(int, status);
        QFETCH(QString, said);
        // The space makes the value need quoting in a connection string. It has no colon or
        // backslash, which would need escaping in a line of libpq's password file.
        const QString password = QStringLiteral("Senha.Login 7");
        // The counter gives every data row a new login, l1, l2 and so on, since they all share one
        // server database. The name createRole returns is the one to use from here on.
        const QString login = m_small.server->createRole(QStringLiteral("l%1").arg(++m_logins), password);
        QString connInfo = m_small.server->tcpConnInfo(login, password);
        if (connInfo.isEmpty())
            QFAIL("the test cluster does not listen on 127.0.0.1");
        // The password is cut off because the program rejects a connection string that holds one.
        // This relies on password being the last keyword: whatever followed it would be lost too.
        connInfo.truncate(connInfo.lastIndexOf(QLatin1String(" password=")));
        const QString port = QRegularExpression("port=(\\d+)").match(connInfo).captured(1);

        QTemporaryDir dir;
        const QString settings = dir.filePath("desossa.ini");
        QString text = QStringLiteral("[role]\nName=%1\nPassword=%2\n").arg(m_small.role, suitedb::SuiteFixture::rolePassword());
        QString passFile;
        QStringList database {"--server", connInfo};
        if (source == QLatin1String("settings")) {
            text += QStringLiteral("[server]\nHost=127.0.0.1\nPort=%1\nDbName=%2\nUser=%3\nPassword=%4\n")
                            .arg(port, m_small.server->name(), login, password);
            // With no --server argument the program must use the [server] group just written, its
            // password included.
            database.clear();
        } else if (source == QLatin1String("pgpass")) {
            passFile = dir.filePath("pgpass");
            writeSettings(passFile, QStringLiteral("127.0.0.1:%1:%2:%3:%4\n").arg(port, m_small.server->name(), login, password));
        }
        writeSettings(settings, text, QFile::Permissions::fromInt(permissions));
        const Run run = report(database + QStringList {"--tab", "producao", "--from", "01/03/2025", "--to", "31/03/2025",
                                                       "--csv", dir.filePath("out.csv")},
                               settings, passFile);
        QCOMPARE(run.status, status);
        // The rows that succeed expect an empty text, which every string contains, so this check
        // bites only on the failing rows.
        QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
        QVERIFY2(!run.errors.contains(password), qPrintable(run.errors));
        // The CSV must exist exactly when the run succeeded; a refused login may not leave a file
        // behind.
        QCOMPARE(QFile::exists(dir.filePath("out.csv")), status == 0);
    }

    void databaseThatCannotBeChosen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a password in the string")
                << QStringList {"--server", "host=db password=Segredo9"} << "" << "holds a password";
        // libpq treats a line break as a blank between settings, so the text after it would count
        // as a second keyword and choose another database.
        QTest::newRow("a line break in the string")
                << QStringList {"--server", "host=db\ndbname=other"} << "" << "control character";
        // Once C++ has read the literal, the program receives user='a\'b', with both an escaped
        // quote and a backslash inside the value.
        QTest::newRow("a quote in a value")
                << QStringList {"--server", "host=db user='a\\'b'"} << "" << "quote or a backslash";
        // A service name makes libpq take its settings from a separate service file, so the string
        // alone would not tell which database is meant.
        QTest::newRow("a service file elsewhere")
                << QStringList {"--server", "service=plant"} << "" << "names a service";
        QTest::newRow("--db and --server") << QStringList {"--db", "x.db", "--server", "host=db"} << ""
                                           << "exclude each other";
        QTest::newRow("--user on a server")
                << QStringList {"--server", "host=db", "--user", "ANA"} << "" << "--user is for a file";
        QTest::newRow("neither, and no [server]") << QStringList {} << "[role]\nName=X\n"
                                                  << "--db FILE or --server CONNINFO is required";
        QTest::newRow("a hostile [server] group")
                << QStringList {} << "[server]\nHost=db\nOptions=-csearch_path=evil\n" << "unknown entry 'Options'";
    }
    void databaseThatCannotBeChosen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, settings);
        QFETCH(QString, problem);
        const QString path = m_dir.filePath("choice.ini");
        // All rows share this path. Removing it first means a row with empty settings runs with no
        // file at all, not with the one left by the row before.
        QFile::remove(path);
        if (!settings.isEmpty())
            writeSettings(path, settings);
        const Run run = report(arguments + QStringList {"--tab", "entrada", "--from", "01/03/2025", "--to",
                                                        "31/03/2025", "--csv", "-"},
                               path);
        // Status 1 and the usage text mark a mistake in the command or settings, as opposed to the
        // 2 of a server that was asked and refused.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(problem), qPrintable(run.errors));
        QVERIFY2(run.errors.contains("usage: desossa-report"), qPrintable(run.errors));
        // Checked for every row, though only the first passes this password: the message must say
        // that the string holds one without repeating it.
        QVERIFY(!run.errors.contains("Segredo9"));
    }
};

// No GUI application is needed in this process, since workbooks and reports are drawn by the child
// process.
QTEST_GUILESS_MAIN(TestDesossaReportServer)
#include "tst_desossareportserver.moc"
