// The host on a PostgreSQL server: its session is prepared as on a file (role, session settings,
// company), USER is the login in upper case and the company grants are the login's, the module
// adopts the session and opens its window, and the window says which server it is on.

#include "../database/SessionTestSupport.h"

#include "Database.h"
#include "DatabaseChoice.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "FormatSettings.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "PgCatalog.h"
#include "PgTestDatabase.h"
#include "ServerInstall.h"
#include "Session.h"
#include "Statement.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

using namespace talqo;
using talqo::test::PgTestDatabase;

namespace {
// One value per row of a query on the handle.
QStringList column(data::DatabaseHandle &handle, const QString &sql)
{
    QStringList values;
    const auto statement = handle.prepare(sql);
    statement->execute();
    while (statement->next()) {
        const engine::Value value = statement->value(0);
        // Numbers are rendered with up to 15 significant digits, so a numeric 2 reads "2" and can
        // be compared with string literals; a value that isn't a number gives its text.
        values << (value.isNumber() ? QString::number(value.toDouble(), 'g', 15) : value.text);
    }
    return values;
}

// Counts by visibility and title, so a window that was closed but not yet deleted no longer
// counts.
int queryWindows()
{
    int open = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        open += widget->isVisible() && widget->windowTitle() == "Consulta de Produção da Desossa";
    return open;
}
} // namespace

// Qt Test calls initTestCase first and cleanupTestCase last; between them the tests share m_db and
// m_role and each opens its own HostSession through options().
class TestHostServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestDatabase> m_db;
    QString m_role; // the suite's role of this database (roles belong to the cluster)

    // Relies on m_db and m_role, so it can be called only after initTestCase has filled them. The
    // connection goes through DatabaseChoice, and a refused choice ends the run with its problem
    // text, since there would be nothing to return.
    host::HostSession::Options options(const QString &login, int company) const
    {
        QString problem;
        const auto choice = host::DatabaseChoice::choose(QString(), m_db->connInfo(login),
                                                         database::ModuleSettings(), QString(), problem);
        if (!choice)
            qFatal("%s", qPrintable(problem));
        host::HostSession::Options options;
        options.serverConnectWith = choice->connectWith();
        options.serverDescription = choice->description();
        options.roleName = m_role;
        options.rolePassword = suitedb::SuiteFixture::rolePassword();
        options.company = company;
        return options;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_db = std::make_unique<PgTestDatabase>();
        // The process id keeps runs that share a cluster apart: process 4711 works with the role
        // TALQO_H4711.
        m_role = QStringLiteral("TALQO_H%1").arg(QCoreApplication::applicationPid());
        {
            // The block ends this connection once the install is done; the company rows below go
            // in through a handle of their own.
            data::PgConnection admin(m_db->connInfo());
            suitedb::ServerInstallOptions install;
            install.rolePassword = suitedb::SuiteFixture::rolePassword();
            install.roleName = m_role;
            suitedb::installOnServer(admin, install);
        }
        // Logins belong to the cluster, which other tests share: made once, never dropped.
        for (const char *login : {"teste", "outro"})
            m_db->exec(QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR "
                                      "unique_violation THEN NULL; END$$")
                               .arg(QLatin1String(login)));
        auto admin = data::DatabaseHandle::openServer(m_db->connInfo(), data::Session::defaultSession(),
                                                      data::openServerCatalog);
        for (const QString &row : sessiontest::companies())
            admin->execute(row);
    }

    void cleanupTestCase()
    {
        // Without a database, initTestCase ended before it named the role, so there is nothing to
        // drop.
        if (!m_db)
            return;
        // PostgreSQL refuses to drop a role while objects or grants in a database still depend on
        // it, so the suite's database is released first and the role is dropped from a second one.
        m_db.reset();
        PgTestDatabase cluster;
        // The quotes keep the upper case of the name; unquoted, PostgreSQL would fold it to lower
        // case and IF EXISTS would hide the miss.
        cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(m_role));
    }

    // PERMISSAO_EMPRESA compares the grants with the login in upper case: TESTE holds company 1.
    void sessionIsPreparedForTheLogin_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("granted"); // PERMISSAO_EMPRESA of companies 1 and 2
        QTest::newRow("a login with a grant") << "teste" << "TESTE" << QStringList {"1", "0"};
        QTest::newRow("a login without grants") << "outro" << "OUTRO" << QStringList {"0", "0"};
    }
    void sessionIsPreparedForTheLogin()
    {
        QFETCH(QString, login);
        QFETCH(QString, user);
        QFETCH(QStringList, granted);
        // Company 2 is chosen although TESTE holds only company 1, so the current company and the
        // grants can't be mistaken for each other: GET_EMPRESA gives 2 while the grants read 1 and
        // 0.
        host::HostSession session(options(login, 2));
        QVERIFY(session.handle()->isServer());
        QCOMPARE(session.user(), user);
        QCOMPARE(column(*session.handle(), "SELECT USER FROM DUAL"), QStringList {user});
        QCOMPARE(column(*session.handle(), "SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL"),
                 QStringList {"2"});
        // UNION ALL keeps one row for each company; a plain UNION would fold the two zeros of
        // OUTRO into a single row.
        QCOMPARE(column(*session.handle(),
                        "SELECT TALQO.PERMISSAO_EMPRESA(1) FROM DUAL UNION ALL "
                        "SELECT TALQO.PERMISSAO_EMPRESA(2) FROM DUAL"),
                 granted);
        // The decimal comma matches the Brazilian format settings made current in initTestCase.
        QCOMPARE(column(*session.handle(), "SELECT TO_CHAR(1.5) FROM DUAL"), QStringList {"1,5"});
    }

    void wrongRolePasswordIsRefused()
    {
        // Only the role password differs from options that open a session in the other tests, so
        // the refusal can be put down to it.
        host::HostSession::Options wrong = options("teste", 1);
        wrong.rolePassword = "errada";
        try {
            host::HostSession session(wrong);
            QFAIL("the role was enabled");
        } catch (const engine::EngineError &e) {
            // A different engine error fails here too and prints its own text.
            QVERIFY2(e.code() == engine::ErrorCode::InvalidRolePassword, qPrintable(e.text()));
        }
    }

    // The module is told the server (without a password) and the login.
    void leavesTheServerAsBdeRows()
    {
        host::HostSession session(options("teste", 2));
        session.leaveModuleParameters();
        // Ordering by N_VALUE fixes the sequence of the four rows: server, user, language,
        // company. The server row is expected to carry the same connection text that the options
        // gave the session.
        QCOMPARE(column(*session.handle(),
                        "SELECT NAME || '=' || C_VALUE FROM TALQO.TALQO_SESSION ORDER BY N_VALUE"),
                 (QStringList {"*BDE*SERVER NAME=PostgreSQL " + options("teste", 2).serverConnectWith,
                               "*BDE*USER NAME=TESTE", "*BDE*LANGUAGE=1", "*BDE*DEFAULT COMPANY=2"}));
    }

    // The window shows the server and the login, the module adopts the session and its query
    // window opens on it.
    void theWindowOpensOnTheServer()
    {
        host::HostSession session(options("teste", 1));
        host::ModuleLibrary module;
        QVERIFY2(module.load(TALQO_MODULE_LIBRARY), qPrintable(module.errorString()));
        {
            const QString shown = host::HostWindow::description(
                    options("teste", 1).serverDescription, session.user(), 1);
            host::HostWindow window(session, module, shown);
            // Host and port depend on the cluster in use, so they are read from its connection
            // text; "host=db port=5433" gives "db" and "5433". The pattern needs host directly
            // before port, with one space between them.
            const QRegularExpressionMatch cluster
                    = QRegularExpression("host=(\\S+) port=(\\d+)").match(PgTestDatabase::clusterConnInfo());
            QVERIFY(cluster.hasMatch());
            QCOMPARE(window.descriptionShown(),
                     QStringLiteral("Banco: PostgreSQL host=%1 port=%2 dbname=%3 user=teste\n"
                                    "Usuário: TESTE\nEmpresa: 1\n\n"
                                    "Menu Produção: Consulta de Produção da Desossa.")
                             .arg(cluster.captured(1), cluster.captured(2), m_db->name()));
            QVERIFY(window.synchronise());
            // Comparing the handle pointers shows that Data_Base works on the host's own session
            // and not on a second connection.
            QCOMPARE(data::Session::defaultSession().findDatabase("Data_Base")->handle(), session.handle());
            window.show();
            window.openQueryWindow(false);
            QCOMPARE(queryWindows(), 1);
            // Closing the host window has to take the module's query window with it, hence the
            // count of 0 that follows.
            QVERIFY(window.close());
            QCOMPARE(queryWindows(), 0);
        }
        // The inner block has destroyed the host window by now, so the module is unloaded with no
        // window left that was built on it. Afterwards Data_Base must be gone from the default
        // session.
        module.exitAndUnload();
        QVERIFY(!data::Session::defaultSession().findDatabase("Data_Base"));
    }
};

QTEST_MAIN(TestHostServer)
#include "tst_hostserver.moc"
