// The deboning query window on a PostgreSQL server, for searches that take long or go wrong on
// the way: a search waiting on the server (a lock another session holds on the weighings) is
// cancelled with Esc and leaves the window as it was; one the server stops (statement timeout)
// shows the server's reason through the error window; one whose session the server terminates
// shows the lost connection, and the next search reconnects with the log-in's role, settings and
// company and gives the same rows as before.

#include "DataGridView.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateEdit.h"
#include "DesossaTestDatabase.h"
#include "FormatSettings.h"
#include "LongWork.h"
#include "MessageRecorder.h"
#include "ModalDisplay.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgServerSession.h"
#include "PgTestDatabase.h"
#include "Query.h"
#include "ServerInstall.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Erro.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace talqo;
using namespace talqo::deboning;
using talqo::test::PgSession;
using talqo::test::PgTestDatabase;

namespace {

constexpr char User[] = "TESTE";

// What the error window showed: its text and the technical message behind it.
struct Shown
{
    QString content;
    QString technical;
};

// The session's role, settings and company, as the host's log-in sets them; made again by the
// handle after it reconnects.
void logIn(data::DatabaseHandle &handle, const QString &role)
{
    handle.execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"")
                           .arg(role, suitedb::SuiteFixture::rolePassword()));
    handle.execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
    handle.execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(1); END;"));
}

// Long-work panels show at once and the event loop runs at every progress call, while it lives.
struct LongWorkTimings
{
    LongWorkTimings() { ui::LongWork::setTimings(0, 0); }
    ~LongWorkTimings() { ui::LongWork::setTimings(500, 40); }
};

} // namespace

class TestServerLongSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<ui::Application> m_application;
    std::unique_ptr<PgTestDatabase> m_server;
    QString m_role;
    std::unique_ptr<data::DatabaseHandle> m_handle;
    std::unique_ptr<data::Database> m_database;
    TF_ConsultaEntradaProducaoDesossa *m_window = nullptr;
    int m_keyTableClears = 0;
    QList<Shown> m_shown;
    std::unique_ptr<PgSession> m_locker;

    // Another session takes the weighings for itself until unlock(): the window's search waits.
    void lock()
    {
        m_locker = std::make_unique<PgSession>(m_server->connInfo());
        m_locker->exec(QStringLiteral("BEGIN; LOCK TABLE \"TALQO_PEC\".\"PESAGEM_DESOSSA\" IN ACCESS EXCLUSIVE MODE"));
    }
    void unlock() { m_locker.reset(); }

    QStringList products() const
    {
        QStringList values;
        data::Query *query = m_window->Q_Entrada;
        const int column = query->fieldByName(QStringLiteral("CODIGO_PRODUTO"))->index();
        for (int row = 0; row < query->recordCount(); ++row)
            values << query->value(row, column).toString();
        return values;
    }
    void search(const QDate &first, const QDate &last)
    {
        m_window->AdrockDateTimeEdit1->setDate(first);
        m_window->AdrockDateTimeEdit2->setDate(last);
        m_window->B_Localiza->click();
    }
    // While the search runs, once its panel shows: `action`.
    void whenThePanelShows(QTimer &poll, bool &done, const std::function<void()> &action)
    {
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, m_window, [this, &done, action] {
            auto *panel = m_window->findChild<QWidget *>(QStringLiteral("longWorkPanel"));
            if (done || !panel || !panel->isVisible())
                return;
            done = true;
            action();
        });
        poll.start();
    }

    // A server database with the suite installed under a role of this run and the small plant's
    // weighings, and the session user's login.
    void installPlant()
    {
        m_server = std::make_unique<PgTestDatabase>();
        data::PgConnection admin(m_server->connInfo());
        suitedb::ServerInstallOptions options;
        options.rolePassword = suitedb::SuiteFixture::rolePassword();
        m_role = QStringLiteral("TALQO_L%1").arg(QCoreApplication::applicationPid());
        options.roleName = m_role;
        suitedb::installOnServer(admin, options);
        // Logins belong to the cluster, which other tests share: made once, never dropped.
        m_server->exec(QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR "
                                      "unique_violation THEN NULL; END$$")
                               .arg(QString::fromLatin1(User).toLower()));
        auto rows = data::DatabaseHandle::openServer(m_server->connInfo(), data::Session::defaultSession(),
                                                     data::openServerCatalog);
        for (const QString &row : DesossaTestDatabase::weighings())
            rows->execute(row);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_application = std::make_unique<ui::Application>();
        errors::createErrorWindow(*m_application);
        errors::installErrorHandler(*m_application);
        errors::ModalDisplay::setHook([this](QWidget *, const QString &content) {
            m_shown.append({content, errors::F_Erro->sMensagemTecnica});
        });

        try {
            installPlant();
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void init()
    {
        m_handle = data::DatabaseHandle::openServer(m_server->connInfo(QString::fromLatin1(User).toLower()),
                                                    data::Session::defaultSession(), data::openServerCatalog);
        const QString role = m_role;
        logIn(*m_handle, role);
        m_handle->setSessionSetUp([role](data::DatabaseHandle &handle) { logIn(handle, role); });
        m_database = std::make_unique<data::Database>();
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());

        m_keyTableClears = 0;
        DesossaServices services;
        services.empresaAtual = [] { return data::Variant::fromInteger(1); };
        services.keyTable = {[this] { ++m_keyTableClears; }, [](const data::Variant &) {}};
        m_window = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>(services);
        m_window->show();
        QApplication::processEvents();
        m_shown.clear();
        search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(products(), (QStringList {"1001", "3003"}));
    }

    void cleanup()
    {
        unlock();
        delete m_window;
        m_window = nullptr;
        m_database.reset();
        m_handle.reset();
    }

    void cleanupTestCase()
    {
        errors::ModalDisplay::setHook({});
        errors::freeErrorWindow();
        m_application.reset();
        m_server.reset();
        if (m_role.isEmpty())
            return;
        PgTestDatabase cluster;
        cluster.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(m_role));
    }

    void cancelledWhileTheServerWaits_data()
    {
        QTest::addColumn<bool>("withEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("the panel's button") << false;
    }
    void cancelledWhileTheServerWaits()
    {
        QFETCH(bool, withEsc);
        const QStringList before = products();
        ui::MessageRecorder boxes;
        LongWorkTimings immediate;
        lock();
        QTimer poll;
        bool cancelled = false;
        whenThePanelShows(poll, cancelled, [this, withEsc] {
            if (withEsc)
                QTest::keyClick(m_window->cxGrid1DBBandedTableView1, Qt::Key_Escape);
            else
                m_window->findChild<QPushButton *>(QStringLiteral("longWorkCancel"))->click();
        });
        search(QDate(2025, 3, 1), QDate(2025, 3, 31));
        poll.stop();
        QVERIFY(cancelled);
        QCOMPARE(products(), before);
        QCOMPARE(m_window->AdrockDateTimeEdit1->date(), QDate(2025, 3, 1));
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!m_handle->isCancelRequested());

        unlock();
        search(QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(products(), before);
    }

    void statementTimeoutShowsTheServersReason()
    {
        const QStringList before = products();
        m_handle->server().server().setStatementTimeout(200);
        lock();
        search(QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().technical,
                 QStringLiteral("ORA-01013: canceling statement due to statement timeout"));
        QCOMPARE(m_shown.first().content,
                 QStringLiteral("O servidor de banco de dados cancelou a operação: canceling statement "
                                "due to statement timeout"));
        QCOMPARE(products(), before); // the grid keeps the rows it had; none half-read
    }

    void terminatedSessionLosesTheSearchAndTheNextReconnects()
    {
        const QStringList before = products();
        const int pid = m_handle->server().server().serverProcessId();
        LongWorkTimings immediate;
        lock();
        QTimer poll;
        bool terminated = false;
        whenThePanelShows(poll, terminated, [this, pid] {
            m_server->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        });
        search(QDate(2025, 3, 1), QDate(2025, 3, 31));
        poll.stop();
        unlock();
        QVERIFY(terminated);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown.first().technical.startsWith(QLatin1String("ORA-03113: ")),
                 qPrintable(m_shown.first().technical));
        QCOMPARE(m_shown.first().content,
                 QStringLiteral("A conexão com o servidor de banco de dados foi perdida. A próxima ação "
                                "conectará de novo."));
        QCOMPARE(products(), before);
        QVERIFY(m_window->isVisible());

        // The next search reconnects: the same user, role and company, so the same rows.
        m_shown.clear();
        search(QDate(2025, 3, 3), QDate(2025, 3, 4));
        QCOMPARE(m_shown.size(), 0);
        QVERIFY(m_handle->server().server().serverProcessId() != pid);
        QCOMPARE(products(), before);
        data::Query company;
        company.setDatabaseName(QStringLiteral("Data_Base"));
        company.setSql({"SELECT TALQO.PKG_TALQO.GET_EMPRESA EMPRESA, USER USUARIO FROM DUAL"});
        company.open();
        QCOMPARE(company.fieldByName(QStringLiteral("EMPRESA"))->asFloat(), 1.0);
        QCOMPARE(company.fieldByName(QStringLiteral("USUARIO"))->asString(), QString::fromLatin1(User));
    }
};

QTEST_MAIN(TestServerLongSearch)
#include "tst_serverlongsearch.moc"
