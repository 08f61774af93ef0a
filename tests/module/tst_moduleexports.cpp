// The module as the host sees it: the built library loaded with dlopen and driven through its
// three exports, loaded afresh for every test function and unloaded after it. Message boxes are
// recorded, and the local clock fixed, by the module's automation hooks
// (TALQO_DESOSSA_MESSAGE_LOG, TALQO_DESOSSA_LOCAL_CLOCK) because its message service and its
// clock are its own copies.

#include "../database/SessionTestSupport.h"

#include "Database.h"
#include "FormatSettings.h"
#include "Query.h"
#include "Session.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

using namespace talqo;

namespace {
using Rows = QList<std::tuple<QString, QString, int>>;
const QString Caption = QStringLiteral("Consulta de Produção da Desossa");
// One line of the message log: kind, title and text, separated by tabs. The test compares the
// whole line, so a change in any of the three shows.
const QString ClockWarning = QStringLiteral(
        "warning\tAviso\tData/hora do servidor é muito diferente do computador local.");
// The module's local clock, as a day count that sums with 0.125 exactly.
constexpr double LocalNow = 45000.5;

// The module's windows belong to the same QApplication as the test, so they appear among its
// top-level widgets. They are recognised by title, and a closed window stops counting once hidden,
// even if its object still exists.
QList<QWidget *> visibleQueryWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == Caption)
            windows << widget;
    }
    return windows;
}
} // namespace
Q_DECLARE_METATYPE(Rows)

class TestModuleExports : public QObject
{
    Q_OBJECT

private:
    using DBSyncFunction = void (*)(void *, void *, void *);
    using OpenFunction = void (*)(void *, unsigned char);
    using ExitFunction = void (*)();

    // Null while no module is loaded; cleanup() relies on this to decide whether LibExit and
    // dlclose are still due.
    void *m_library = nullptr;
    // The three pointers are valid only while the library stays loaded, and init() looks them up
    // afresh. dlsym checks no signatures, so the types above must match the exports exactly.
    DBSyncFunction DBSync = nullptr;
    OpenFunction Ex_F_ConsultaEntradaProducaoDesossa = nullptr;
    ExitFunction LibExit = nullptr;

    QTemporaryDir m_dir;
    QString m_messageLog;
    // The settings file and the host handle are built from this fixture and declared after it, so
    // they are destroyed before it.
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    std::unique_ptr<sessiontest::SettingsFile> m_settings;
    std::unique_ptr<data::DatabaseHandle> m_handle;

    // The rows must be in the session table before DBSync, which reads them during the call. An
    // empty list stands for a host that passes no settings.
    void sync(const Rows &rows)
    {
        sessiontest::writeSessionRows(m_handle->connection(), rows);
        DBSync(nullptr, m_handle.get(), nullptr);
    }
    // The offset is in days, so 0.125 means the server runs three hours ahead. It is captured by
    // value because the clock is called after this function has returned.
    void setServerClock(double offset)
    {
        m_handle->connection().session().clock = [offset] { return LocalNow + offset; };
    }
    // A synchronised module with one modeless query window open per count.
    void openModeless(int count)
    {
        sync({});
        setServerClock(0);
        for (int i = 0; i < count; ++i)
            Ex_F_ConsultaEntradaProducaoDesossa(nullptr, 0);
        QCOMPARE(visibleQueryWindows().size(), count);
    }
    // Hands over the messages logged since the previous call and deletes the file, so a message is
    // reported once. A missing file means that nothing was logged.
    QStringList messages()
    {
        QFile file(m_messageLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // The line break after the last message would otherwise yield an empty entry.
        lines.removeAll(QString());
        file.close();
        file.remove();
        return lines;
    }
    // The module registers its database in the default session, which the test shares with it. The
    // result is null before loading and again after LibExit.
    data::Database *database1()
    {
        return data::Session::defaultSession().findDatabase("data_base");
    }

    // Opens a modal window through the export; when it shows, closes it. Returns whether it showed.
    bool openModal()
    {
        bool shown = false;
        // The modal call returns only when its window has closed, so the timer that closes it has
        // to be running beforehand. With interval 0 it fires as soon as the window's event loop is
        // running. If the clock check prevents the window, the flag stays false.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *window : visibleQueryWindows()) {
                // Modeless windows have the same title and must be left open.
                if (window->isModal()) {
                    shown = true;
                    window->close();
                }
            }
        });
        closer.start();
        Ex_F_ConsultaEntradaProducaoDesossa(nullptr, 1);
        return shown;
    }

private slots:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_fixture = std::make_unique<suitedb::SuiteFixture>(sessiontest::companies());
        m_settings = std::make_unique<sessiontest::SettingsFile>(*m_fixture);
        m_handle = sessiontest::hostHandle(*m_fixture);
        m_messageLog = m_dir.filePath("messages.log");
        // The variables are set before the first dlopen, so the module finds them from the moment
        // it is loaded.
        qputenv("TALQO_DESOSSA_SETTINGS", m_settings->path().toUtf8());
        qputenv("TALQO_DESOSSA_MESSAGE_LOG", m_messageLog.toUtf8());
        // Fixed notation gives "45000.500000", which keeps the half day exact.
        qputenv("TALQO_DESOSSA_LOCAL_CLOCK", QByteArray::number(LocalNow, 'f', 6));
    }

    // The host loads the module: every function starts from a module just loaded, not yet
    // synchronised.
    void init()
    {
        // A database still registered here would mean that the previous function's module did not
        // clean up after itself.
        QVERIFY(!database1());
        // Undoes the offset a previous function may have set on the shared connection.
        setServerClock(0);
        // RTLD_NOW resolves the symbols at once, so an unresolved one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the module's symbols from serving libraries loaded
        // later.
        m_library = dlopen(TALQO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_library, dlerror());
        DBSync = reinterpret_cast<DBSyncFunction>(dlsym(m_library, "DBSync"));
        Ex_F_ConsultaEntradaProducaoDesossa = reinterpret_cast<OpenFunction>(
                dlsym(m_library, "Ex_F_ConsultaEntradaProducaoDesossa"));
        LibExit = reinterpret_cast<ExitFunction>(dlsym(m_library, "LibExit"));
        QVERIFY(DBSync && Ex_F_ConsultaEntradaProducaoDesossa && LibExit);
    }

    // The host ends the module, as it does when it closes, unless the function did.
    void cleanup()
    {
        if (m_library) {
            LibExit();
            // The pointer is cleared as the library closes, so it cannot be closed twice.
            dlclose(std::exchange(m_library, nullptr));
            // Events still queued are delivered after unloading, so one that leads into module
            // code shows up in the function that left it behind.
            QCoreApplication::processEvents();
        }
        // Discards what is left in the log, so that the next function starts with none.
        messages();
    }

    void exportsExactlyTheThreeNames()
    {
        QProcess nm;
        // The options restrict the list to dynamic symbols the library itself defines, leaving out
        // those it imports.
        nm.start("nm", {"-D", "--defined-only", TALQO_MODULE_LIBRARY});
        QVERIFY(nm.waitForFinished());
        QCOMPARE(nm.exitCode(), 0);
        QStringList names;
        for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
            const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
            // A defined symbol has three parts: address, type and name. The empty last line is
            // skipped here.
            if (parts.size() == 3)
                names << parts[2];
        }
        names.sort();
        QCOMPARE(names, (QStringList {"DBSync", "Ex_F_ConsultaEntradaProducaoDesossa", "LibExit"}));
    }

    void loadingStartsTheModuleWithoutConnecting()
    {
        data::Database *database = database1();
        QVERIFY(database);
        // Loading fills the parameters from the settings file but opens no connection; that waits
        // for DBSync or first use.
        QVERIFY(!database->isConnected());
        QCOMPARE(data::paramValue(database->params(), "SERVER NAME"), m_fixture->file());
        QCOMPARE(data::paramValue(database->params(), "DEFAULT COMPANY"), QStringLiteral("1"));
        QVERIFY(visibleQueryWindows().isEmpty());
    }

    void dbSyncAdoptsTheHostHandle()
    {
        sync({{"*BDE*USER NAME", "TESTE", 1}, {"*BDE*LANGUAGE", "3", 2}});
        QCOMPARE(database1()->handle(), m_handle.get());
        // The "*BDE*" prefix is cut off and the rest joined to its value, so "*BDE*USER NAME" with
        // "TESTE" becomes "USER NAME=TESTE". These entries replace the ones loaded from the
        // settings file.
        QCOMPARE(database1()->params(), (QStringList {"USER NAME=TESTE", "LANGUAGE=3"}));
        // DBSync consumes the rows: the session table is empty afterwards, so a later call does
        // not read them again.
        QCOMPARE(sessiontest::column(m_handle->connection(),
                                     "SELECT COUNT(*) FROM TALQO.TALQO_SESSION"),
                 QStringList {"0"});
    }

    void noBdeRowsLeaveAnEmptyList()
    {
        sync({{"*BDE*USER NAME", "TESTE", 1}});
        QCOMPARE(database1()->params(), QStringList {"USER NAME=TESTE"});
        // A call without rows empties the list instead of keeping the entries of the previous
        // call.
        sync({});
        QVERIFY(database1()->params().isEmpty());
        QCOMPARE(database1()->handle(), m_handle.get());
    }

    void modelessWindowWithoutClockCheck()
    {
        sync({});
        // Ten hours is far beyond the difference that stops a modal window, yet the modeless one
        // opens without a warning.
        setServerClock(10.0 / 24);
        Ex_F_ConsultaEntradaProducaoDesossa(nullptr, 0);
        const QList<QWidget *> windows = visibleQueryWindows();
        QCOMPARE(windows.size(), 1);
        QVERIFY(!windows.first()->isModal());
        QVERIFY(messages().isEmpty());
    }

    void secondDbSyncClosesTheOpenResultSets()
    {
        openModeless(1);
        // This query belongs to the test, but it runs on the module's database, so synchronising
        // again closes it too.
        data::Query query;
        query.setDatabaseName("Data_Base");
        query.setSql({"select RAZAO_SOCIAL from TALQO_FIS.EMPRESA"});
        query.open();
        sync({});
        QVERIFY(!query.isActive());
        // The window itself outlives the second call and loses only its data; it can still be
        // closed in the usual way.
        visibleQueryWindows().first()->close();
        QTRY_VERIFY(visibleQueryWindows().isEmpty());
    }

    void modalClockCheck_data()
    {
        QTest::addColumn<double>("serverMinusLocal");
        QTest::addColumn<bool>("shown");
        // Clock values count days, so a second is 1/86400. The rows bracket the limit of three
        // hours: 0.125 minus 60 seconds is 2h59 and passes, 0.125 plus 2 seconds is just beyond
        // and warns. The negative rows show that the direction does not matter.
        const double second = 1.0 / 86400;
        QTest::newRow("clocks agree: shown") << 0.0 << true;
        QTest::newRow("server 2h59 ahead: shown") << 0.125 - 60 * second << true;
        QTest::newRow("server 2h59 behind: shown") << -0.125 + 60 * second << true;
        QTest::newRow("server 3h and 2 s ahead: warned") << 0.125 + 2 * second << false;
        QTest::newRow("server 3h and 2 s behind: warned") << -0.125 - 2 * second << false;
    }
    void modalClockCheck()
    {
        QFETCH(double, serverMinusLocal);
        QFETCH(bool, shown);
        sync({});
        setServerClock(serverMinusLocal);
        QCOMPARE(openModal(), shown);
        // Either the window shows and the log stays empty, or the warning is logged once and no
        // window appears.
        QCOMPARE(messages(), shown ? QStringList() : QStringList {ClockWarning});
        QVERIFY(visibleQueryWindows().isEmpty());
    }

    void twoModelessWindows()
    {
        // A second call opens a window of its own and does not bring the first one forward.
        openModeless(2);
        QVERIFY(!visibleQueryWindows().at(0)->isModal());
        QVERIFY(!visibleQueryWindows().at(1)->isModal());
    }

    // No export catches errors: a handle of another session is refused to the host.
    void dbSyncFailurePropagatesToTheHost()
    {
        // The handle is valid in itself; what makes DBSync refuse it is that it belongs to this
        // session and not to the default one.
        data::Session other(QStringLiteral("Other"));
        auto foreign = std::make_unique<data::DatabaseHandle>(m_fixture->connect("TESTE"), other);
        try {
            DBSync(nullptr, foreign.get(), nullptr);
            QFAIL("no error");
        } catch (const std::exception &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Database handle owned by a different session"));
        }
    }

    void libExitFreesTheModuleAndUnloads()
    {
        // Windows are left open on purpose: LibExit has to remove them, since their code
        // disappears with the library.
        openModeless(2);
        LibExit();
        QVERIFY(!database1());
        QVERIFY(visibleQueryWindows().isEmpty());
        // Clearing the pointer also tells cleanup() not to call LibExit again. The result 0 means
        // that dlclose succeeded.
        QCOMPARE(dlclose(std::exchange(m_library, nullptr)), 0);
        QCoreApplication::processEvents();
        // The host's connection was only borrowed.
        QCOMPARE(sessiontest::column(m_handle->connection(), "SELECT USER FROM DUAL"),
                 QStringList {"TESTE"});
    }
};

QTEST_MAIN(TestModuleExports)
#include "tst_moduleexports.moc"
