/*
 * Exercises the host side from the first settings file to a running program: settings and role
 * password, choice of database, prepared session, loaded module and its windows, and start-up
 * failures. The session tests share one fixture database, built once before they run, while the
 * settings and start-up tests work in temporary folders of their own. Tests that open the module's
 * windows follow the host's sequence of session, library, synchronisation, query window and
 * unload. The default data session belongs to the whole process, so those tests end by unloading
 * the module and checking that its Data_Base entry is gone. The start-up tests run the host as a
 * child process and judge it by exit code, standard error and the files it leaves.
 */
#include "../database/SessionTestSupport.h"

#include "BrokenDatabase.h"
#include "Database.h"
#include "DatabaseChoice.h"
#include "EngineError.h"
#include "FormatSettings.h"
#include "HostSession.h"
#include "HostSetup.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ModuleSettings.h"
#include "Session.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

using namespace talqo;

namespace {
// The module's windows live in this process's QApplication, so they are found by their title; a
// changed title makes the count 0. Hidden windows are left out, so a window that was closed but
// not yet deleted does not count.
int queryWindows()
{
    int open = 0;
    // Each term is a bool added as 0 or 1: two visible query windows beside a host window with
    // another title give 2.
    for (QWidget *widget : QApplication::topLevelWidgets())
        open += widget->isVisible() && widget->windowTitle() == "Consulta de Produção da Desossa";
    return open;
}
} // namespace

class TestHost : public QObject
{
    Q_OBJECT

private:
    // Held by pointer because it can only be built once initTestCase has registered the server
    // objects; a plain member would be constructed before that. It then lasts for the rest of the
    // run, so what one session test commits is there for the next.
    std::unique_ptr<suitedb::SuiteFixture> m_fixture;

    // Returns a fresh, valid set on each call, so that a test can spoil a single field, as
    // wrongRolePasswordIsRefused does, without touching the others. Needs m_fixture.
    host::HostSession::Options options(int company = 2) const
    {
        host::HostSession::Options options;
        options.databaseFile = m_fixture->file();
        options.user = "TESTE";
        options.roleName = "TALQO_USER";
        options.rolePassword = suitedb::SuiteFixture::rolePassword();
        options.company = company;
        return options;
    }

    // The mode is set after the text is written, and replaces the whole mode whatever the umask
    // gave: ReadOwner and WriteOwner alone end as 0600. The folder must already exist. A QVERIFY
    // that fails here marks the test as failed but returns only from this helper, so the caller
    // goes on to its next line.
    static void writeFile(const QString &path, const QByteArray &text,
                          QFile::Permissions permissions)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QVERIFY(QFile::setPermissions(path, permissions));
    }

private slots:
    // Qt Test runs this once before the first test. The server objects and the Brazilian formats
    // are in place before the fixture is built.
    void initTestCase()
    {
        suitedb::registerServerObjects();
        data::FormatSettings::setCurrent(data::FormatSettings::brazilian());
        m_fixture = std::make_unique<suitedb::SuiteFixture>(sessiontest::companies());
    }

    void firstUseWritesOwnerOnlySettingsFromTheRolePasswordFile()
    {
        // The password file ends in a line feed and the expected password does not, so reading it
        // must drop the line end. The test passes no role name either: TALQO_USER has to come from
        // ensureSettings.
        QTemporaryDir dir;
        const QString database = dir.filePath("suite.db");
        writeFile(host::HostSetup::rolePasswordFile(database), "Segredo42\n",
                  QFile::ReadOwner | QFile::WriteOwner);
        // Neither config nor config/talqo exists yet, so ensureSettings has to create the folders
        // as well as the file.
        const QString path = dir.filePath("config/talqo/desossa.ini");
        const database::ModuleSettings settings
                = host::HostSetup::ensureSettings(path, database, "JOAO");
        // Owner (and the owner as current user) only: nothing for group or others.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(settings.serverName(), database);
        QCOMPARE(settings.userName(), QStringLiteral("JOAO"));
        QCOMPARE(settings.requireRoleName(), QStringLiteral("TALQO_USER"));
        QCOMPARE(settings.rolePassword(), QStringLiteral("Segredo42"));
    }

    // The two sources disagree on purpose: the settings say ANA and Antigo, while the call and the
    // password file say JOAO and Novo. Getting ANA and Antigo back shows that an existing file is
    // returned whole, not merged or refreshed, even though it names another database.
    void existingSettingsAreKept()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath("suite.db");
        writeFile(host::HostSetup::rolePasswordFile(database), "Novo\n",
                  QFile::ReadOwner | QFile::WriteOwner);
        const QString path = dir.filePath("desossa.ini");
        database::ModuleSettings::create(path, "outro.db", "ANA", "TALQO_USER", "Antigo");
        const auto settings = host::HostSetup::ensureSettings(path, database, "JOAO");
        QCOMPARE(settings.rolePassword(), QStringLiteral("Antigo"));
        QCOMPARE(settings.userName(), QStringLiteral("ANA"));
    }

    // The password enabled on a database: the settings' when they name it, else the database's
    // own role-password file, else the settings' (another database's) or a refusal. A refusal
    // names the files and never tells a password.
    void rolePasswordOfTheDatabase_data()
    {
        QTest::addColumn<QString>("settings"); // "this", "other", "this, no password", "none"
        QTest::addColumn<QString>("databaseFile"); // "owner-only", "exposed", "none"
        QTest::addColumn<bool>("settingsExposed");
        QTest::addColumn<QString>("password"); // empty: refused
        // The files hold different passwords, DaConfig in the settings and DoBanco beside the
        // database, so the value returned tells which one was used.
        QTest::newRow("settings of this database") << "this"
                                                   << "owner-only" << false << "DaConfig";
        QTest::newRow("settings of another database") << "other"
                                                      << "owner-only" << false << "DoBanco";
        QTest::newRow("settings of this database without a password")
                << "this, no password"
                << "owner-only" << false << "DoBanco";
        QTest::newRow("no settings file") << "none"
                                          << "owner-only" << false << "DoBanco";
        QTest::newRow("another database's settings, no file") << "other"
                                                              << "none" << false << "DaConfig";
        QTest::newRow("no password anywhere") << "this, no password"
                                              << "none" << false << "";
        // A password file that others can read leads to a refusal, not to a fall back on the
        // settings' DaConfig: compare the row above with the same settings and no file, which does
        // give DaConfig.
        QTest::newRow("the database's file readable by others") << "other"
                                                                << "exposed" << false << "";
        // The settings name this database, so they are the first source; being readable by the
        // group they are refused, and the owner-only file with DoBanco does not step in.
        QTest::newRow("settings of this database readable by others") << "this"
                                                                      << "owner-only" << true << "";
    }
    void rolePasswordOfTheDatabase()
    {
        QFETCH(QString, settings);
        QFETCH(QString, databaseFile);
        QFETCH(bool, settingsExposed);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString database = dir.filePath("x.db");
        // With "none" no file is written at all; "exposed" adds read permission for others to the
        // owner's own, giving 0604 instead of 0600.
        if (databaseFile != "none")
            writeFile(host::HostSetup::rolePasswordFile(database), "DoBanco\n",
                      QFile::ReadOwner | QFile::WriteOwner
                              | (databaseFile == "exposed" ? QFile::ReadOther
                                                           : QFile::Permissions()));
        const QString path = dir.filePath("desossa.ini");
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        // For "other" the settings name y.db in the same folder, which is never created: only the
        // name matters. The case without a password is written by hand because create() is given
        // one. For "none" nothing is written, and load() below meets a missing file.
        if (settings == "this" || settings == "other")
            database::ModuleSettings::create(path,
                                             settings == "this" ? database : dir.filePath("y.db"),
                                             "ANA", "TALQO_USER", "DaConfig");
        else if (settings == "this, no password")
            writeFile(path,
                      "[connection]\nServerName=" + database.toUtf8()
                              + "\nUserName=ANA\n[role]\nName=TALQO_USER\n",
                      ownerOnly);
        // Comes after the file is created, since it widens the mode of an existing file to 0640.
        if (settingsExposed)
            QVERIFY(QFile::setPermissions(path, ownerOnly | QFile::ReadGroup));
        // Stands outside the try block, so loading has to succeed even for a missing or exposed
        // file; the refusal is expected from rolePassword() alone.
        const database::ModuleSettings loaded = database::ModuleSettings::load(path);
        if (!password.isEmpty()) {
            QCOMPARE(host::HostSetup::rolePassword(loaded, database), password);
            return;
        }
        // Caught by hand instead of with QVERIFY_THROWS_EXCEPTION because the message itself is
        // checked: it must hold neither password, and must hold the temporary folder's path, which
        // stands for the file names.
        try {
            host::HostSetup::rolePassword(loaded, database);
            QFAIL("a password was given");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(!message.contains("DoBanco") && !message.contains("DaConfig"),
                     qPrintable(message));
            QVERIFY2(message.contains(dir.path()), qPrintable(message));
        }
    }

    void firstUseFailures_data()
    {
        // The second column counts only when the first is true; without a password file there is
        // no mode to set.
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<bool>("exposed");
        QTest::newRow("no settings and no role-password file") << false << false;
        QTest::newRow("a role-password file others can read") << true << true;
    }
    void firstUseFailures()
    {
        QFETCH(bool, passwordFile);
        QFETCH(bool, exposed);
        QTemporaryDir dir;
        const QString database = dir.filePath("suite.db");
        if (passwordFile)
            writeFile(host::HostSetup::rolePasswordFile(database), "Segredo42\n",
                      QFile::ReadOwner | QFile::WriteOwner
                              | (exposed ? QFile::ReadOther : QFile::Permissions()));
        const QString path = dir.filePath("desossa.ini");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 host::HostSetup::ensureSettings(path, database, "JOAO"));
        // A settings file left behind by a failed first use would be taken as existing settings by
        // the next call, and would then be kept as it is.
        QVERIFY(!QFile::exists(path));
    }

    void sessionIsPreparedAsTheSuitePreparesIt()
    {
        host::HostSession session(options(2));
        engine::Connection &connection = session.handle()->connection();
        QVERIFY(connection.session().enabledRoles.contains("TALQO_USER"));
        QCOMPARE(connection.session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
        // The company given as the number 2 in the options is read back through the server
        // package, as text, which shows that it was set in the database session and not just in
        // the host.
        QCOMPARE(sessiontest::column(connection, "SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL"),
                 QStringList {"2"});
        // Compares addresses: the handle must belong to the process's default session itself, the
        // one in which the module tests later look up Data_Base.
        QCOMPARE(&session.handle()->session(), &data::Session::defaultSession());
    }

    void wrongRolePasswordIsRefused()
    {
        host::HostSession::Options wrong = options();
        wrong.rolePassword = "errada";
        // The constructor is what throws, so no session exists afterwards. The code is compared as
        // well, so that an engine error for some other reason does not pass as the refusal.
        try {
            host::HostSession session(wrong);
            QFAIL("the role was enabled");
        } catch (const engine::EngineError &e) {
            QVERIFY2(e.code() == engine::ErrorCode::InvalidRolePassword, qPrintable(e.text()));
        }
    }

    void leavesTheParametersAsBdeRows()
    {
        host::HostSession session(options(2));
        session.leaveModuleParameters();
        // Each row is joined as NAME=C_VALUE and sorted by N_VALUE, so the order of the parameters
        // is checked too. With options(2) the last one reads *BDE*DEFAULT COMPANY=2.
        QCOMPARE(sessiontest::column(session.handle()->connection(),
                                     "SELECT NAME || '=' || C_VALUE FROM TALQO.TALQO_SESSION "
                                     "ORDER BY N_VALUE"),
                 (QStringList {"*BDE*SERVER NAME=" + m_fixture->file(), "*BDE*USER NAME=TESTE",
                               "*BDE*LANGUAGE=1", "*BDE*DEFAULT COMPANY=2"}));
    }

    void loadsSynchronisesOpensAndUnloadsTheModule()
    {
        host::HostSession session(options(2));
        // Declared after the session and so destroyed before it, also when a failed check returns
        // early. The module works on the session's handle, which has to outlive it.
        host::ModuleLibrary module;
        QVERIFY2(module.load(TALQO_MODULE_LIBRARY), qPrintable(module.errorString()));
        session.leaveModuleParameters();
        module.dbSync(session.handle());
        // The pointer belongs to the module's Data_Base entry and must not be used after
        // exitAndUnload(), when the entry is gone.
        data::Database *database1 = data::Session::defaultSession().findDatabase("Data_Base");
        QVERIFY(database1);
        // The same handle, not an equal one: the module works on the host's connection instead of
        // opening a second one.
        QCOMPARE(database1->handle(), session.handle());
        QCOMPARE(data::paramValue(database1->params(), "DEFAULT COMPANY"), QStringLiteral("2"));

        module.openQueryWindow(false);
        QCOMPARE(queryWindows(), 1);

        module.exitAndUnload();
        QVERIFY(!module.isLoaded());
        QVERIFY(!data::Session::defaultSession().findDatabase("Data_Base"));
        // Unloading must leave the host's connection open and still logged on as TESTE, since the
        // module only borrowed it.
        QCOMPARE(sessiontest::column(session.handle()->connection(), "SELECT USER FROM DUAL"),
                 QStringList {"TESTE"});
    }

    void closingTheHostWindowClosesTheModuleWindowsFirst()
    {
        host::HostSession session(options(1));
        host::ModuleLibrary module;
        QVERIFY2(module.load(TALQO_MODULE_LIBRARY), qPrintable(module.errorString()));
        {
            host::HostWindow window(session, module, "test");
            QVERIFY(window.synchronise());
            window.show();
            window.openQueryWindow(false);
            window.openQueryWindow(false);
            QCOMPARE(queryWindows(), 2);
            // close() returns true only when the window accepts the close. The count is then taken
            // while the library is still loaded, so it is the closing that took the two windows
            // away and not the unloading.
            QVERIFY(window.close());
            QCOMPARE(queryWindows(), 0);
        }
        module.exitAndUnload();
        QVERIFY(!data::Session::defaultSession().findDatabase("Data_Base"));
    }

    // The host finds the module of an installed copy in its private library folder, and the
    // module of a build tree in ../lib, without settings or environment.
    void modulePathOfThePrograms_data()
    {
        // cleanPath folds the "..", so a private folder of ../lib/x would give
        // lib/x/libtalqo_desossa.so. The build tree's path below keeps its "bin/../lib". The final
        // comparison is of text, so defaultPathFor() must return the two in just these forms.
        const QString installed = QDir::cleanPath(
                "bin/" TALQO_PRIVATE_LIBDIR_FROM_BINDIR "/libtalqo_desossa.so");
        const QString buildTree = "bin/../lib/libtalqo_desossa.so";
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed copy") << QStringList {installed} << installed;
        QTest::newRow("build tree") << QStringList {buildTree} << buildTree;
        QTest::newRow("both: the installed one") << QStringList {installed, buildTree} << installed;
        QTest::newRow("neither: the build tree's name, which the load then reports")
                << QStringList {} << buildTree;
    }
    void modulePathOfThePrograms()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Needed even when no library is present in bin itself: a path through "bin/.." resolves
        // only if bin exists.
        QVERIFY(QDir(root.path()).mkpath("bin"));
        for (const QString &library : present) {
            QVERIFY(QDir().mkpath(QFileInfo(root.filePath(library)).absolutePath()));
            // The content does not matter, as the file is looked for and never loaded.
            writeFile(root.filePath(library), "ELF", QFile::ReadOwner | QFile::WriteOwner);
        }
        QCOMPARE(host::ModuleLibrary::defaultPathFor(root.filePath("bin")),
                 root.filePath(expected));
    }

    // Which database a program opens, from its --db and --server and the settings' [server].
    void databaseChoice_data()
    {
        QTest::addColumn<QString>("db"); // null: not given
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("chosen"); // the description; empty when refused
        QTest::addColumn<QString>("connectWith");
        QTest::addColumn<QString>("problem");
        // Carries a password so that the rows show where it may appear: in the connection string
        // when the settings' server is chosen, and nowhere when --db or --server overrides it.
        const QByteArray serverSettings = "[server]\nHost=db.plant\nDbName=plant\nPassword=Segredo9\n";
        QTest::newRow("--db") << "/x/a.db" << QString() << serverSettings << "/x/a.db" << "" << "";
        QTest::newRow("--server: libpq's password file, not the settings' password")
                << QString() << "host=other dbname=p user=ana" << serverSettings
                << "PostgreSQL host=other dbname=p user=ana" << "host=other dbname=p user=ana" << "";
        QTest::newRow("neither: the settings' server with its password")
                << QString() << QString() << serverSettings << "PostgreSQL host=db.plant dbname=plant"
                << "host=db.plant dbname=plant password=Segredo9" << "";
        QTest::newRow("neither and no [server]: the default file")
                << QString() << QString() << QByteArray("[role]\nName=TALQO_USER\n") << "/default/suite.db"
                << "" << "";
        QTest::newRow("both") << "a.db" << "host=db" << QByteArray() << "" << "" << "exclude each other";
        QTest::newRow("--server holding a password")
                << QString() << "host=db password=Segredo9" << QByteArray() << "" << "" << "holds a password";
        QTest::newRow("--server with a line break")
                << QString() << "host=db\nhost=evil" << QByteArray() << "" << "" << "control character";
        QTest::newRow("--server naming a service") << QString() << "service=x" << QByteArray() << ""
                                                  << "" << "names a service";
        QTest::newRow("a hostile [server] entry")
                << QString() << QString() << QByteArray("[server]\nHost=db\nOptions=-c role=x\n") << ""
                << "" << "unknown entry 'Options'";
    }
    void databaseChoice()
    {
        QFETCH(QString, db);
        QFETCH(QString, server);
        QFETCH(QByteArray, settings);
        QFETCH(QString, chosen);
        QFETCH(QString, connectWith);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        // Written even when the row's settings are empty, which gives an empty file and therefore
        // no [server] group.
        writeFile(path, settings, QFile::ReadOwner | QFile::WriteOwner);
        QString said;
        const auto choice = host::DatabaseChoice::choose(db, server, database::ModuleSettings::load(path),
                                                         "/default/suite.db", said);
        // An empty description marks a refusal: no choice is returned, and the reason arrives in
        // the last argument.
        if (chosen.isEmpty()) {
            QVERIFY(!choice);
            QVERIFY2(said.contains(problem), qPrintable(said));
            QVERIFY(!said.contains("Segredo9"));
            return;
        }
        QVERIFY2(choice, qPrintable(said));
        QCOMPARE(choice->description(), chosen);
        // A file is chosen exactly in the rows without a connection string, so /x/a.db expects
        // isServer() to be false.
        QCOMPARE(choice->isServer(), !connectWith.isEmpty());
        // The only place where the password may stand. For the settings' server this is
        // "host=db.plant dbname=plant password=Segredo9", while the description stops after
        // dbname=plant.
        QCOMPARE(choice->connectWith(), connectWith);
        QVERIFY(!choice->description().contains("Segredo9"));
    }

    // The program itself: a database that cannot be chosen is a usage error, said on standard
    // error before anything is opened, without repeating a password.
    void hostileDatabaseGivesUsageError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("problem");
        QTest::newRow("--server with a password") << QStringList {"--server", "host=db password=Segredo9"}
                                                  << QByteArray() << "holds a password";
        QTest::newRow("--server with a line break") << QStringList {"--server", "host=db\ndbname=x"}
                                                    << QByteArray() << "control character";
        // After C++ escaping, the program receives one backslash before the second quote.
        QTest::newRow("--server with quotes")
                << QStringList {"--server", "host=db dbname='x\\'; DROP TABLE t'"} << QByteArray()
                << "quote or a backslash";
        QTest::newRow("--server with server options")
                << QStringList {"--server", "host=db options=-csearch_path=x"} << QByteArray()
                << "'options' is not accepted";
        QTest::newRow("--db and --server") << QStringList {"--db", "a.db", "--server", "host=db"}
                                           << QByteArray() << "exclude each other";
        QTest::newRow("--user on a server") << QStringList {"--server", "host=db", "--user", "ana"}
                                            << QByteArray() << "--user is for a file";
        // No database argument at all, so the refusal has to come from reading the settings. The
        // problem is still told without the password.
        QTest::newRow("a hostile [server] group")
                << QStringList {} << QByteArray("[server]\nConnInfo=\"host=db password=Segredo9\"\n")
                << "holds a password";
    }
    void hostileDatabaseGivesUsageError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, settings);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("desossa.ini");
        // Without settings the variable below names a file that does not exist, which lets the
        // last check see whether the program created one.
        if (!settings.isEmpty())
            writeFile(path, settings, QFile::ReadOwner | QFile::WriteOwner);
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALQO_DESOSSA_SETTINGS", path);
        // Lets the child run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        host.setProcessEnvironment(environment);
        // The arguments go over as a list with no shell between, so spaces, quotes and the line
        // feed stay inside one argument.
        host.start(TALQO_HOST_BINARY, arguments + QStringList {"--module", TALQO_MODULE_LIBRARY});
        QVERIFY(host.waitForFinished(60000));
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        QCOMPARE(host.exitCode(), 1);
        QVERIFY2(errors.contains(problem), qPrintable(errors));
        QVERIFY2(!errors.contains("Segredo9"), qPrintable(errors));
        if (settings.isEmpty())
            QVERIFY(!QFile::exists(path)); // nothing written on the way out
    }

    // A database file broken from outside stops the host at start-up with what is wrong and
    // what to do in the suite's language (and the raw error after it), status 1, the file as it
    // was. The window never opens on it.
    void brokenDatabaseFileIsTold_data()
    {
        // Picks the damage done in the test body; a value other than "locked", "garbage" and
        // "other" takes the read-only branch.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("raw");
        QTest::newRow("locked by another process")
                << "locked"
                << "O arquivo do banco de dados está bloqueado por outro programa. Aguarde o fim desse programa "
                   "e tente novamente."
                << "ORA-00054: resource busy";
        QTest::newRow("overwritten with garbage")
                << "garbage"
                << "O arquivo do banco de dados está danificado ou não é um banco de dados. Restaure-o a partir de "
                   "uma cópia de segurança."
                << "ORA-01578: data block corrupted";
        QTest::newRow("another program's database")
                << "other"
                << "O arquivo aberto não é o banco de dados da suíte (é de outro programa). Abra o arquivo do banco "
                   "de dados da suíte."
                << "ORA-01122";
        QTest::newRow("a folder that cannot be written")
                << "read-only folder"
                << "O banco de dados está somente para leitura. Dê ao usuário permissão de gravação no arquivo e na "
                   "pasta do banco de dados e repita a operação."
                << "ORA-16000: database open for read-only access";
    }
    void brokenDatabaseFileIsTold()
    {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        QFETCH(QString, raw);
        QTemporaryDir dir;
        // A temporary folder is made for its owner alone. Others get read and search permission,
        // 0705, so that a child running as another user can reach the files in it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadOther | QFile::ExeOther));
        // File modes do not bind root, so under root the read-only case needs a child with another
        // user, and that user must reach both programs and the folder. For an ordinary user the
        // modes work on the child directly and nothing is skipped.
        if (fault == "read-only folder" && test::runsAsRoot()
            && !(test::othersCanReach(TALQO_HOST_BINARY) && test::othersCanReach(TALQO_MODULE_LIBRARY)
                 && test::othersCanReach(dir.path())))
            QSKIP("root ignores file modes, and user nobody cannot reach the programs of this build or the "
                  "temporary folder");
        const QString database = dir.filePath("suite.db");
        // The damage is done to a copy, so the fixture's own file stays usable for the other
        // tests.
        QVERIFY(test::copyDatabase(m_fixture->connection().handle(), m_fixture->file(), database));
        const QString settings = dir.filePath("desossa.ini");
        // User, role and password are all valid, so the state of the database file is the only
        // reason left for the host to stop.
        database::ModuleSettings::create(settings, database, "TESTE", "TALQO_USER",
                                         suitedb::SuiteFixture::rolePassword());
        // Declared outside the branch because the lock has to be held until the child has ended.
        std::unique_ptr<test::FileLockHolder> lock;
        bool unprivileged = false;
        if (fault == "locked") {
            lock = std::make_unique<test::FileLockHolder>(FILELOCK_HELPER, database);
            QVERIFY2(lock->isLocked(), qPrintable(lock->errors()));
        } else if (fault == "garbage") {
            QVERIFY(test::overwriteWithGarbage(database));
        } else if (fault == "other") {
            QVERIFY(test::writeOtherProgramsDatabase(database));
        } else {
            // The files are handed over before the modes are narrowed. The database then ends as
            // 0404 and the folder as 0505, so neither the file can be written nor a new file
            // created beside it.
            for (const QString &path : {database, settings})
                QVERIFY(test::handToProgramUser(path));
            QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadOther));
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                              | QFile::ExeOther));
            unprivileged = true;
        }
        // Taken after the damage, so that only what the host does to the file can make the
        // comparison at the end fail.
        const test::FileState before = test::FileState::of(database);

        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALQO_DESOSSA_SETTINGS", settings);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("XDG_RUNTIME_DIR");
        host.setProcessEnvironment(environment);
        // Has to come before start(), as it sets how the child will be run.
        test::limitChild(host, unprivileged, 0);
        host.start(TALQO_HOST_BINARY, {"--db", database, "--user", "TESTE", "--module", TALQO_MODULE_LIBRARY});
        // The result is kept instead of checked at once: a failing QVERIFY returns, and would skip
        // the clean-up below. A host still running after 60 seconds is taken to have opened its
        // window.
        const bool ended = host.waitForFinished(60000);
        if (!ended)
            host.kill();
        lock.reset();
        // Gives the folder its write permission back, without which the temporary folder could not
        // remove its files.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(ended, "the host opened its window on the broken file");
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash or a kill.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 1);
        // Must be the very start of the output: program name, database path, then the Portuguese
        // sentence. The raw ORA text is only required to be somewhere in it.
        QVERIFY2(errors.startsWith("talqo-host: não foi possível abrir " + database + ": " + told), qPrintable(errors));
        QVERIFY2(errors.contains(raw), qPrintable(errors));
        QVERIFY(!errors.contains(suitedb::SuiteFixture::rolePassword()));
        QVERIFY(test::FileState::of(database) == before);
    }

    void missingLibraryIsTold()
    {
        // A library that cannot be loaded is reported by the return value and errorString(), not
        // by an exception, so callers have to check load() before using the module.
        host::ModuleLibrary module;
        QVERIFY(!module.load("/nonexistent/libtalqo_desossa.so"));
        QVERIFY(!module.errorString().isEmpty());
    }
};

// The variant with an application object, since the window tests create widgets in this very
// process.
QTEST_MAIN(TestHost)
#include "tst_host.moc"
