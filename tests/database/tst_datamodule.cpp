#include "SessionTestSupport.h"

#include "EngineError.h"
#include "FormatSettings.h"
#include "LanguageDispatcher.h"
#include "Query.h"
#include "SessionQueries.h"
#include "TDataModule_Library.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo;
using namespace talqo::database;

class TestDataModule : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;
    std::unique_ptr<sessiontest::SettingsFile> m_settings;

    std::unique_ptr<TDataModule_Library> dataModule()
    {
        return std::make_unique<TDataModule_Library>(ModuleSettings::load(m_settings->path()));
    }

private slots:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_fixture = std::make_unique<suitedb::SuiteFixture>(sessiontest::companies());
        m_settings = std::make_unique<sessiontest::SettingsFile>(*m_fixture);
    }

    void createsDatabase1WithTheDesignTimeParameters()
    {
        const auto module = dataModule();
        QCOMPARE(module->Database1->databaseName(), QStringLiteral("Data_Base"));
        QVERIFY(!module->Database1->isConnected());
        const QStringList params = module->Database1->params();
        QCOMPARE(data::paramValue(params, "SERVER NAME"), m_fixture->file());
        QCOMPARE(data::paramValue(params, "USER NAME"), QStringLiteral("TESTE"));
        QCOMPARE(data::paramValue(params, "DEFAULT COMPANY"), QStringLiteral("1"));
        QCOMPARE(data::paramValue(params, "SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT"));
        QCOMPARE(module->siLangDispatcher_Main->languages(),
                 (QStringList {"Portuguese", "Spanish", "English"}));
        QCOMPARE(module->siLangDispatcher_Main->activeLanguage(), 1);
    }

    void withoutSettingsNoIdentityIsBuiltIn()
    {
        const TDataModule_Library module(ModuleSettings::load("/nonexistent/desossa.ini"));
        const QStringList params = module.Database1->params();
        QVERIFY(data::paramValue(params, "SERVER NAME").isNull());
        QVERIFY(data::paramValue(params, "USER NAME").isNull());
        QVERIFY(data::paramValue(params, "PASSWORD").isNull());
    }

    void defaultCompany_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<double>("company");
        QTest::newRow("entry 7") << QStringList {"DEFAULT COMPANY=7"} << 7.0;
        QTest::newRow("name without regard to case") << QStringList {"default company=2"} << 2.0;
        QTest::newRow("decimal comma") << QStringList {"DEFAULT COMPANY=2,5"} << 2.5;
        QTest::newRow("letters give 1") << QStringList {"DEFAULT COMPANY=abc"} << 1.0;
        QTest::newRow("empty gives 1") << QStringList {"DEFAULT COMPANY="} << 1.0;
        QTest::newRow("missing gives 1") << QStringList {"USER NAME=X"} << 1.0;
    }
    void defaultCompany()
    {
        QFETCH(QStringList, params);
        QFETCH(double, company);
        QCOMPARE(TDataModule_Library::defaultCompany(params), company);
    }

    // Database1 connecting by itself runs role, NLS settings and company from its parameters.
    void afterConnectSetsTheDefaultCompany_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("company");
        QTest::newRow("DEFAULT COMPANY 7 sets company 7") << "DEFAULT COMPANY=7" << 7;
        QTest::newRow("letters set company 1") << "DEFAULT COMPANY=sete" << 1;
        QTest::newRow("missing entry sets company 1") << "" << 1;
    }
    void afterConnectSetsTheDefaultCompany()
    {
        QFETCH(QString, entry);
        QFETCH(int, company);
        const auto module = dataModule();
        QStringList params {"SERVER NAME=" + m_fixture->file(), "USER NAME=TESTE"};
        if (!entry.isEmpty())
            params << entry;
        module->Database1->setParams(params);
        QCOMPARE(EmpresaAtual(), data::Variant::fromInteger(company));
        QVERIFY(module->Database1->ownsConnection());
        engine::Connection &connection = module->Database1->connection();
        QVERIFY(connection.session().enabledRoles.contains("TALQO_USER"));
        QCOMPARE(connection.session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
    }

    void afterConnectFailureStopsAndPropagates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        ModuleSettings::create(path, m_fixture->file(), "TESTE", "TALQO_USER", "senha-errada");
        const TDataModule_Library module(ModuleSettings::load(path));
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, EmpresaAtual());
        // The unprepared connection was not kept for later statements.
        QVERIFY(!module.Database1->isConnected());
    }

    void exposedPasswordIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        ModuleSettings::create(path, m_fixture->file(), "TESTE", "TALQO_USER",
                               suitedb::SuiteFixture::rolePassword());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const TDataModule_Library module(ModuleSettings::load(path));
        try {
            EmpresaAtual();
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains("chmod 600"), qPrintable(message));
            QVERIFY(!message.contains(suitedb::SuiteFixture::rolePassword()));
        }
    }

    void adoptingAHandleRunsNoneOfTheStatements()
    {
        const auto module = dataModule();
        const auto handle = sessiontest::hostHandle(*m_fixture, 2);
        handle->connection().execute("SET ROLE NONE");
        module->Database1->setParams({"DEFAULT COMPANY=7"});
        module->Database1->setHandle(handle.get());
        QCOMPARE(EmpresaAtual(), data::Variant::fromInteger(2));
        QVERIFY(handle->connection().session().enabledRoles.isEmpty());
    }

    void setEmpresa()
    {
        const auto module = dataModule();
        const auto handle = sessiontest::hostHandle(*m_fixture, 1);
        module->Database1->setHandle(handle.get());
        module->SetEmpresa(7);
        QCOMPARE(EmpresaAtual(), data::Variant::fromInteger(7));
    }

    void createAndPrepareDatabase()
    {
        const auto module = dataModule();
        module->Database1->setParams(
                {"SERVER NAME=" + m_fixture->file(), "USER NAME=TESTE", "DEFAULT COMPANY=2"});
        const auto other = module->CreateAndPrepareDatabase("OUTRA");
        QCOMPARE(other->databaseName(), QStringLiteral("OUTRA"));
        QCOMPARE(other->params(), module->Database1->params());
        QVERIFY(!other->isConnected());

        data::Query query;
        query.setDatabaseName("outra");
        query.setSql({"select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual"});
        query.open();
        QCOMPARE(query.fieldByName("EMPRESA")->asInteger(), 2);
        QVERIFY(other->ownsConnection());
        QVERIFY(!module->Database1->isConnected()); // its own connection, not Data_Base's
        query.close();
    }

    // Where the module finds the grid texts' translation: beside the program (the build tree, a
    // copied host) or in the data folder of an installed copy; with neither, nothing is loaded.
    void translationFileIsFoundBesideTheProgramOrInstalled_data()
    {
        QTest::addColumn<QString>("fileUnderRoot");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("beside the program") << "bin/traducaodevexpress.ini" << true;
        QTest::newRow("installed copy") << "share/talqo-desossa/traducaodevexpress.ini" << true;
        QTest::newRow("elsewhere") << "share/traducaodevexpress.ini" << false;
    }

    void translationFileIsFoundBesideTheProgramOrInstalled()
    {
        QFETCH(QString, fileUnderRoot);
        QFETCH(bool, loaded);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin"));
        const QString path = root.filePath(fileUnderRoot);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[English]\nGridNoData=<No data>\n[Portugues]\nGridNoData=<Achado>\n");
        file.close();

        const auto module = dataModule();
        module->cxLocalizer.setActive(false);
        QCOMPARE(module->loadTranslationFor(root.filePath("bin")), loaded);
        QCOMPARE(module->cxLocalizer.isActive(), loaded);
        QCOMPARE(ui::Localizer::text("GridNoData", "built-in"),
                 loaded ? QStringLiteral("<Achado>") : QStringLiteral("built-in"));
        QVERIFY(!module->loadTranslation("/nonexistent/traducaodevexpress.ini"));
    }

    // The file that ships beside the programs puts the grid's own texts in Portuguese.
    void shippedTranslationSpeaksPortuguese()
    {
        const auto module = dataModule();
        QVERIFY(QFile::exists(
                TDataModule_Library::translationFile(QCoreApplication::applicationDirPath())));
        QVERIFY(module->cxLocalizer.isActive());
        QCOMPARE(ui::Localizer::text("GridNoData", "<No data to display>"),
                 QStringLiteral("<Sem dados para exibir>"));
    }

    // Qt's own texts (standard buttons, the text fields' context menu) follow the module's
    // language: Portuguese from the start, Spanish and English when the host's parameters say so.
    void qtTextsFollowTheActiveLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("selectAll");
        QTest::newRow("Portuguese at creation") << 0 << "&Sim" << "Selecionar tudo";
        QTest::newRow("Spanish") << 2 << "&Sí" << "Seleccionar todo";
        QTest::newRow("English") << 3 << "&Yes" << "Select All";
        QTest::newRow("unknown number is Portuguese") << 9 << "&Sim" << "Selecionar tudo";
    }

    void qtTextsFollowTheActiveLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, yes);
        QFETCH(QString, selectAll);
        const auto module = dataModule();
        if (language != 0) {
            // From another language, so that the dispatcher announces the change.
            module->siLangDispatcher_Main->setActiveLanguage(language == 3 ? 2 : 3);
            module->siLangDispatcher_Main->setActiveLanguage(language);
        }
        QDialogButtonBox buttons(QDialogButtonBox::Yes);
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), yes);
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        QVERIFY2(texts.contains(selectAll), qPrintable(texts.join(" | ")));
    }

    // Without the module, Qt's texts are Qt's own again.
    void qtTextsReturnToEnglishWhenTheModuleIsFreed()
    {
        dataModule().reset();
        QDialogButtonBox buttons(QDialogButtonBox::Yes);
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
    }

    void translationFileSelectsItsSecondLanguage()
    {
        QTemporaryDir dir;
        const QString path = TDataModule_Library::translationFile(dir.path());
        QCOMPARE(path, dir.path() + "/traducaodevexpress.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[English]\nGridNoData=<No data>\n[Portugues]\nGridNoData=<Sem dados>\n");
        file.close();
        const auto module = dataModule();
        QVERIFY(module->loadTranslation(path));
        QVERIFY(module->cxLocalizer.isActive());
        QCOMPARE(module->cxLocalizer.languageIndex(), 1);
        QCOMPARE(ui::Localizer::text("GridNoData", "built-in"), QStringLiteral("<Sem dados>"));
    }

    void setRoleStatementRefusesUnsafeSettings_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::newRow("quote in the password") << "TALQO_USER"
                                               << "abc\" OR x";
        QTest::newRow("role that is no name") << "TALQO_USER; DROP"
                                              << "abc";
        QTest::newRow("no role") << ""
                                 << "abc";
    }
    void setRoleStatementRefusesUnsafeSettings()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        ModuleSettings::create(path, m_fixture->file(), "TESTE", role, password);
        const TDataModule_Library module(ModuleSettings::load(path));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, module.setRoleStatement());
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
