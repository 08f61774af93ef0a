// The module's lifecycle driven in-process, where the local clock and the module's own objects can
// be reached: exact clock boundaries, the language, the data module's connection.

#include "../database/SessionTestSupport.h"

#include "Application.h"
#include "EngineError.h"
#include "FormatSettings.h"
#include "LanguageDispatcher.h"
#include "LocalClock.h"
#include "MessageRecorder.h"
#include "ModalDisplay.h"
#include "ModuleLifecycle.h"
#include "Query.h"
#include "SessionQueries.h"
#include "SharedErrorWindow.h"
#include "SharedLookupDialogs.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TDataModule_Library.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Erro.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace talqo;
using database::DataModule_Library;
using module::F_ConsultaEntradaProducaoDesossa;
using module::ModuleLifecycle;

namespace {
using Rows = QList<std::tuple<QString, QString, int>>;
constexpr double LocalNow = 45000.5; // a day count that sums with 0.125 exactly
constexpr double Second = 1.0 / 86400;

int activeLanguage()
{
    return DataModule_Library->siLangDispatcher_Main->activeLanguage();
}
} // namespace
Q_DECLARE_METATYPE(Rows)

class TestModuleLifecycle : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    std::unique_ptr<sessiontest::SettingsFile> m_settings;
    std::unique_ptr<data::DatabaseHandle> m_handle;

    void sync(const Rows &rows)
    {
        sessiontest::writeSessionRows(m_handle->connection(), rows);
        ModuleLifecycle::dbSync(m_handle.get());
    }
    void setServerClock(double dayCount)
    {
        m_handle->connection().session().clock = [dayCount] { return dayCount; };
    }

    // Opens a modal window; when it shows, notes that and closes it. Returns whether it showed.
    bool openModal()
    {
        bool shown = false;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (F_ConsultaEntradaProducaoDesossa && F_ConsultaEntradaProducaoDesossa->isVisible()) {
                shown = F_ConsultaEntradaProducaoDesossa->isModal();
                F_ConsultaEntradaProducaoDesossa->close();
            }
        });
        closer.start();
        ModuleLifecycle::openQueryWindow(true);
        return shown;
    }

private slots:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_fixture = std::make_unique<suitedb::SuiteFixture>(sessiontest::companies());
        m_settings = std::make_unique<sessiontest::SettingsFile>(*m_fixture);
        qputenv("TALQO_DESOSSA_SETTINGS", m_settings->path().toUtf8());
        module::LocalClock::setSource([] { return LocalNow; });
        m_handle = sessiontest::hostHandle(*m_fixture);
        setServerClock(LocalNow);

        ModuleLifecycle::startUp();
    }

    void startUpCreatesTheSharedInstancesWithoutConnecting()
    {
        QVERIFY(ModuleLifecycle::isStarted());
        QVERIFY(ModuleLifecycle::application());
        QVERIFY(DataModule_Library);
        QCOMPARE(DataModule_Library->parent(), ModuleLifecycle::application());
        // The shared lookup dialogs exist, hidden, before any window asks for one.
        const QList<QWidget *> dialogs = {lookup::F_PesquisaGlobal, lookup::F_PesquisaGlobal2,
                                          lookup::F_PesquisaGlobal5, lookup::F_PesquisaGlobal5Report};
        for (QWidget *dialog : dialogs) {
            QVERIFY(dialog);
            QVERIFY(!dialog->isVisible());
        }
        // The error window too, owned by the application object; not yet its exception handler.
        QVERIFY(errors::F_Erro);
        QVERIFY(!errors::F_Erro->isVisible());
        QVERIFY(ModuleLifecycle::application()->windows().contains(errors::F_Erro));
        QVERIFY(!ModuleLifecycle::application()->hasCustomExceptionHandler());
        QVERIFY(!DataModule_Library->Database1->isConnected());
        QCOMPARE(data::paramValue(DataModule_Library->Database1->params(), "SERVER NAME"),
                 m_fixture->file());
        QCOMPARE(data::FormatSettings::current().shortDatePattern, QStringLiteral("dd/mm/yyyy"));
        QVERIFY(!ModuleLifecycle::hiddenWindow());
    }

    // Runs before any DBSync has replaced the design-time parameter list.
    void nullHandleConnectsByItself_data()
    {
        QTest::addColumn<QString>("rolePassword");
        QTest::addColumn<bool>("synchronised");
        QTest::newRow("wrong role password: the after-connect failure propagates")
                << "errada" << false;
        QTest::newRow("own connection prepared, read, then closed for real")
                << suitedb::SuiteFixture::rolePassword() << true;
    }
    void nullHandleConnectsByItself()
    {
        QFETCH(QString, rolePassword);
        QFETCH(bool, synchronised);
        // Settings are read when the data module is made: make it anew with this password.
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        database::ModuleSettings::create(path, m_fixture->file(), "TESTE", "TALQO_USER",
                                         rolePassword);
        delete std::exchange(DataModule_Library, nullptr);
        DataModule_Library = new database::TDataModule_Library(database::ModuleSettings::load(path),
                                                               ModuleLifecycle::application());

        if (!synchronised) {
            QVERIFY_THROWS_EXCEPTION(engine::EngineError, ModuleLifecycle::dbSync(nullptr));
            return;
        }
        ModuleLifecycle::dbSync(nullptr);
        data::Database &database1 = *DataModule_Library->Database1;
        QVERIFY(!database1.isConnected());
        QVERIFY(!database1.ownsConnection());
        // The rows of a session of its own: none, so the list is now empty, and the next
        // statement tries to connect with it.
        QVERIFY(database1.params().isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::exception, database::EmpresaAtual());
    }

    void dbSyncAdoptsTheHandleAndReadsTheRows()
    {
        sync({{"*BDE*USER NAME", "TESTE", 1},
              {"*BDE*DEFAULT COMPANY", "7", 2},
              {"*BDE*SERVER NAME", m_fixture->file(), 3}});
        data::Database &database1 = *DataModule_Library->Database1;
        QCOMPARE(database1.handle(), m_handle.get());
        QVERIFY(!database1.ownsConnection());
        QCOMPARE(database1.params(),
                 (QStringList {"USER NAME=TESTE", "DEFAULT COMPANY=7",
                               "SERVER NAME=" + m_fixture->file()}));
        QCOMPARE(sessiontest::column(m_handle->connection(),
                                     "SELECT COUNT(*) FROM TALQO.TALQO_SESSION"),
                 QStringList {"0"});
        // Adopting is no connect: the host's company stays, DEFAULT COMPANY is not applied.
        QCOMPARE(database::EmpresaAtual(), data::Variant::fromInteger(1));
        QVERIFY(ModuleLifecycle::hiddenWindow());
        QVERIFY(!ModuleLifecycle::hiddenWindow()->isVisible());
    }

    void dbSyncInstallsTheErrorWindowAsExceptionHandler()
    {
        sync({});
        QStringList shown;
        errors::ModalDisplay::setHook([&](QWidget *window, const QString &content) {
            QCOMPARE(window, errors::F_Erro);
            shown << content;
        });
        ui::MessageRecorder boxes;
        // A handler of a module window whose statement the server refuses.
        ui::Application::guard([] {
            data::Query query;
            query.setDatabaseName("Data_Base");
            query.setSql({"select * from talqo.tabela_inexistente"});
            query.open();
        });
        errors::ModalDisplay::setHook({});
        QCOMPARE(shown, QStringList {"Tabela ou visão inexistente no banco de dados."});
        QVERIFY(errors::F_Erro->sMensagemTecnica.startsWith("ORA-00942"));
        QVERIFY(boxes.messages().isEmpty());
    }

    void language_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("language");
        QTest::newRow("3 selects English") << Rows {{"*BDE*LANGUAGE", "3", 1}} << 3;
        QTest::newRow("2 selects Spanish") << Rows {{"*BDE*LANGUAGE", "2", 1}} << 2;
        QTest::newRow("name without regard to case") << Rows {{"*BDE*language", "3", 1}} << 3;
        QTest::newRow("not a whole number selects 1") << Rows {{"*BDE*LANGUAGE", "2,5", 1}} << 1;
        QTest::newRow("letters select 1") << Rows {{"*BDE*LANGUAGE", "EN", 1}} << 1;
        QTest::newRow("empty selects 1") << Rows {{"*BDE*LANGUAGE", "", 1}} << 1;
        QTest::newRow("no such entry selects 1") << Rows {{"*BDE*USER NAME", "TESTE", 1}} << 1;
        QTest::newRow("a number of no language selects 1") << Rows {{"*BDE*LANGUAGE", "9", 1}} << 1;
        QTest::newRow("two LANGUAGE rows: the lower n_value counts")
                << Rows {{"*BDE*LANGUAGE", "2", 5}, {"*BDE*LANGUAGE", "3", 1}} << 3;
    }
    void language()
    {
        QFETCH(Rows, rows);
        QFETCH(int, language);
        sync({{"*BDE*LANGUAGE", language == 2 ? "3" : "2", 1}}); // start from another language
        sync(rows);
        QCOMPARE(activeLanguage(), language);
    }

    void noBdeRowsEmptyTheListAndSelectLanguage1()
    {
        sync({{"*BDE*LANGUAGE", "3", 1}});
        QCOMPARE(activeLanguage(), 3);
        sync({});
        QVERIFY(DataModule_Library->Database1->params().isEmpty());
        QCOMPARE(activeLanguage(), 1);
        QCOMPARE(DataModule_Library->Database1->handle(), m_handle.get());
    }

    void secondDbSyncClosesOpenResultSets()
    {
        sync({});
        setServerClock(LocalNow);
        ModuleLifecycle::openQueryWindow(false);
        QPointer<QWidget> window = F_ConsultaEntradaProducaoDesossa.data();
        // A result set of the open window.
        auto *query = new data::Query(window);
        query->setDatabaseName("Data_Base");
        query->setSql({"select RAZAO_SOCIAL from TALQO_FIS.EMPRESA"});
        query->open();
        QVERIFY(query->isActive());
        sync({});
        QVERIFY(!query->isActive());
        QVERIFY(window && window->isVisible());
        query->open(); // until the window searches again
        QVERIFY(query->isActive());
        window->close();
    }

    void modalClockCheck_data()
    {
        QTest::addColumn<double>("serverMinusLocal");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same time: shown") << 0.0 << true;
        QTest::newRow("server exactly 3 hours ahead: shown") << 0.125 << true;
        QTest::newRow("server exactly 3 hours behind: shown") << -0.125 << true;
        QTest::newRow("server 3 hours and 1 second ahead: warned") << 0.125 + Second << false;
        QTest::newRow("server 3 hours and 1 second behind: warned") << -0.125 - Second << false;
    }
    void modalClockCheck()
    {
        QFETCH(double, serverMinusLocal);
        QFETCH(bool, shown);
        sync({});
        setServerClock(LocalNow + serverMinusLocal);
        ui::MessageRecorder recorder;
        QCOMPARE(openModal(), shown);
        QCOMPARE(recorder.texts(),
                 shown ? QStringList()
                       : QStringList {QString::fromUtf8(ModuleLifecycle::ClockWarning)});
        if (!shown)
            QCOMPARE(recorder.messages().first().icon, ui::MessageService::Icon::Warning);
        // Freed before returning, either way.
        QVERIFY(!F_ConsultaEntradaProducaoDesossa);
    }

    void modelessWithoutClockCheck()
    {
        sync({});
        setServerClock(LocalNow + 10.0 / 24);
        ui::MessageRecorder recorder;
        ModuleLifecycle::openQueryWindow(false);
        QVERIFY(recorder.texts().isEmpty());
        QPointer<deboning::TF_ConsultaEntradaProducaoDesossa> window
                = F_ConsultaEntradaProducaoDesossa;
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("Consulta de Produção da Desossa"));
        QVERIFY(ModuleLifecycle::application()->windows().contains(window));
        window->close();
        QTRY_VERIFY(!window); // a closed modeless window is freed
    }

    void twoModelessWindowsAreIndependent()
    {
        sync({});
        setServerClock(LocalNow);
        ModuleLifecycle::openQueryWindow(false);
        QPointer<QWidget> first = F_ConsultaEntradaProducaoDesossa.data();
        ModuleLifecycle::openQueryWindow(false);
        QPointer<QWidget> second = F_ConsultaEntradaProducaoDesossa.data();
        QVERIFY(first && second && first != second);
        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(second && second->isVisible());
        QCOMPARE(F_ConsultaEntradaProducaoDesossa.data(), second.data());
        second->close();
        QTRY_VERIFY(!second);
    }

    void serverClockFailurePropagatesAndShowsNothing()
    {
        sync({});
        // A connection that cannot answer: no handle, and no parameters to connect with.
        DataModule_Library->Database1->setHandle(nullptr);
        const int before = QApplication::topLevelWidgets().size();
        QVERIFY_THROWS_EXCEPTION(std::exception, ModuleLifecycle::openQueryWindow(true));
        QVERIFY(!F_ConsultaEntradaProducaoDesossa);
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }

    void libExitFreesEverythingAndKeepsTheHandleOpen()
    {
        sync({});
        setServerClock(LocalNow);
        ModuleLifecycle::openQueryWindow(false);
        QPointer<QWidget> window = F_ConsultaEntradaProducaoDesossa.data();
        QPointer<QWidget> hidden = ModuleLifecycle::hiddenWindow();
        QPointer<QWidget> lookupDialog = lookup::F_PesquisaGlobal5Report;
        QPointer<QWidget> errorWindow = errors::F_Erro;
        ModuleLifecycle::libExit();
        QVERIFY(!errors::F_Erro);
        QVERIFY(!errorWindow);
        QVERIFY(!DataModule_Library);
        QVERIFY(!lookup::F_PesquisaGlobal && !lookup::F_PesquisaGlobal2 && !lookup::F_PesquisaGlobal5
                && !lookup::F_PesquisaGlobal5Report);
        QVERIFY(!lookupDialog);
        QVERIFY(!ModuleLifecycle::application());
        QVERIFY(!window);
        QVERIFY(!hidden);
        QVERIFY(!data::Session::defaultSession().findDatabase("Data_Base"));
        // Only borrowed: the host's connection still works.
        QCOMPARE(sessiontest::column(m_handle->connection(), "SELECT USER FROM DUAL"),
                 QStringList {"TESTE"});
    }
};

QTEST_MAIN(TestModuleLifecycle)
#include "tst_modulelifecycle.moc"
