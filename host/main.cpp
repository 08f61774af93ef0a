// talqo-host: the suite's host program on Linux. Opens the suite database with its own connection,
// prepared as the suite prepares every session, loads the deboning module, hands it the connection
// and opens its query window from the menu.

#include "DatabaseChoice.h"
#include "FileFaults.h"
#include "HostSession.h"
#include "HostSetup.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ModuleSettings.h"
#include "QtTranslation.h"
#include "PlatformChatter.h"
#include "SuiteDatabase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextStream>

using namespace talqo;

namespace {

// Reports a start-up failure and returns the exit status, so callers can write return fail(...).
// The text goes to stderr first. The message box is left out on the offscreen platform, where it
// would wait for a click that nobody can give. Needs the QApplication to exist already.
int fail(const QString &message)
{
    QTextStream(stderr) << "talqo-host: " << message << '\n';
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Talqo"), message);
    return 1;
}

// A command line or settings entry refused: said on stderr only, status 1.
int usage(const QString &problem)
{
    QTextStream(stderr) << "talqo-host: " << problem << "\n(talqo-host --help tells the options)\n";
    return 1;
}

QString defaultDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/talqo/suite.db");
}

} // namespace

// Decides everything before opening anything: options, then file or server, then role and
// password. Only after that come the session, the module and the window, each using the one
// before. The end runs in the opposite order: window, module, session. Failures on the way return
// 1 through usage or fail.
int main(int argc, char *argv[])
{
    talqo::host::keepPlatformChatterOffStderr();
    // The module creates widgets when it is loaded: the QApplication comes first.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talqo-host"));
    // The desktop's menu entry of an installed copy: its name and icon go with the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("talqo-host"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
            "The suite's host: opens the suite database and the deboning production query "
            "module.\nThe module's settings file is TALQO_DESOSSA_SETTINGS, else "
            "$XDG_CONFIG_HOME/talqo/desossa.ini;\nit is written on first use (owner-only). Its "
            "[server] group names the PostgreSQL\nserver opened when neither --db nor --server "
            "is given."));
    args.addHelpOption();
    args.addOption({QStringLiteral("db"),
                    QStringLiteral("Suite database file (default: %1, generated on first use).")
                            .arg(defaultDatabase()),
                    QStringLiteral("FILE")});
    args.addOption({QStringLiteral("server"),
                    QStringLiteral("A PostgreSQL server holding the suite: a libpq connection "
                                   "string or URI without a password (the password from "
                                   "PGPASSFILE or ~/.pgpass). USER is the login."),
                    QStringLiteral("CONNINFO")});
    args.addOption({QStringLiteral("role-password-file"),
                    QStringLiteral("On a server, the role's password from the first line of FILE "
                                   "(owner-only) instead of the settings."),
                    QStringLiteral("FILE")});
    args.addOption({QStringLiteral("user"),
                    QStringLiteral("The session's database user on a file (default: the "
                                   "operating-system user)."),
                    QStringLiteral("NAME")});
    args.addOption({QStringLiteral("company"),
                    QStringLiteral("The session's current company (default 1)."),
                    QStringLiteral("N"), QStringLiteral("1")});
    // The default path is given twice: once for the help text and once as the option's value, so
    // that value("module") yields a path when the option is absent. --db has no such default
    // value, because DatabaseChoice gets told whether it was given.
    args.addOption({QStringLiteral("module"),
                    QStringLiteral("The module's library (default: %1).")
                            .arg(host::ModuleLibrary::defaultPath()),
                    QStringLiteral("FILE"), host::ModuleLibrary::defaultPath()});
    // process() ends the program itself for --help and for an unknown option, so the code below
    // sees only a command line that parsed.
    args.process(app);
    // The host's own dialogs (a failure at start-up, the module's files) in the suite's language;
    // the command line's texts above stay as they are.
    ui::QtTranslation qtTexts;
    qtTexts.select(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!args.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument: %1").arg(args.positionalArguments().first()));

    const QString settingsPath = database::ModuleSettings::defaultPath();
    QString problem;
    // isSet is asked first, so an option that was not given goes in as a null QString. The choice
    // can then rest on the settings or on the default file, and a refusal comes back as an empty
    // optional with its reason in problem.
    const std::optional<host::DatabaseChoice> choice = host::DatabaseChoice::choose(
            args.isSet(QStringLiteral("db")) ? args.value(QStringLiteral("db")) : QString(),
            args.isSet(QStringLiteral("server")) ? args.value(QStringLiteral("server")) : QString(),
            database::ModuleSettings::load(settingsPath), defaultDatabase(), problem);
    if (!choice)
        return usage(problem);
    // An option that has no meaning for the chosen kind of database is refused here and in the
    // next check, rather than silently ignored.
    if (choice->isServer() && args.isSet(QStringLiteral("user")))
        return usage(QStringLiteral("--user is for a file: on a server the user is the login"));
    if (!choice->isServer() && args.isSet(QStringLiteral("role-password-file")))
        return usage(QStringLiteral("--role-password-file is for a server"));
    const QString databaseFile = choice->file();
    // Trimmed and upper-cased, so " demo " becomes "DEMO". A name that is missing or only blanks
    // falls back to the operating-system user. Only the file branch below uses it; on a server the
    // login is the user.
    QString user = args.value(QStringLiteral("user")).trimmed().toUpper();
    if (user.isEmpty())
        user = suitedb::operatingSystemUser();
    bool ok = false;
    // toInt clears ok for text that is not a whole int, such as "12a" or "1.5". Zero and negative
    // numbers pass this check.
    const int company = args.value(QStringLiteral("company")).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a whole number"));

    suitedb::registerServerObjects();
    host::HostSession::Options options;
    try {
        if (choice->isServer()) {
            // The server branch only reads the settings; ensureSettings belongs to the file
            // branch.
            const database::ModuleSettings settings = database::ModuleSettings::load(settingsPath);
            options.serverConnectWith = choice->connectWith();
            options.serverDescription = choice->description();
            // TALQO_USER is used only when the settings name no role and a password file was
            // given. In the other cases requireRoleName supplies the name, so a role in the
            // settings wins even beside --role-password-file.
            options.roleName = settings.roleName().isEmpty() && args.isSet(QStringLiteral("role-password-file"))
                    ? QStringLiteral("TALQO_USER")
                    : settings.requireRoleName();
            // A password file on the command line takes precedence over the password in the
            // settings.
            options.rolePassword = args.isSet(QStringLiteral("role-password-file"))
                    ? database::ModuleSettings::readSecretFile(args.value(QStringLiteral("role-password-file")))
                    : settings.rolePassword();
            options.company = company;
        } else {
        // Only a missing file is generated; an existing one skips this step. It comes before
        // ensureSettings, so the settings are settled for a database file that is already there.
        if (!QFileInfo::exists(databaseFile))
            host::HostSetup::generateDemoDatabase(databaseFile, user,
                                                  database::ModuleSettings::load(settingsPath));
        const database::ModuleSettings settings
                = host::HostSetup::ensureSettings(settingsPath, databaseFile, user);
        options.databaseFile = databaseFile;
        options.user = user;
        options.roleName = settings.requireRoleName();
        options.rolePassword = host::HostSetup::rolePassword(settings, databaseFile);
        options.company = company;
        }
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }

    // Held by pointer, so that the connection can be released at a chosen point, after the module
    // is unloaded, and not merely at the end of main.
    std::unique_ptr<host::HostSession> session;
    try {
        session = std::make_unique<host::HostSession>(options);
    } catch (const std::exception &error) {
        // A fault of the file itself is worded for the user first; the raw text follows.
        const QString raw = QString::fromUtf8(error.what());
        // userText gives an empty string for an error it has no wording for, and then the raw text
        // stands alone.
        const QString told = data::FileFaults::userText(raw);
        return fail(QStringLiteral("não foi possível abrir %1: %2")
                            .arg(choice->description(), told.isEmpty() ? raw : told + QLatin1Char('\n') + raw));
    }

    // Declared after session, so on the early return below it is destroyed first and the
    // connection outlives the module there too.
    host::ModuleLibrary module;
    if (!module.load(args.value(QStringLiteral("module"))))
        return fail(module.errorString());

    int status = 0;
    {
        // The inner block destroys the window, which was given references to the session and the
        // module, before the module is unloaded.
        host::HostWindow window(*session, module,
                                host::HostWindow::description(choice->description(),
                                                              session->user(), company));
        // When synchronise returns false the window is not shown and no event loop runs, but
        // control still passes through the orderly unloading below and ends with status 1.
        if (window.synchronise()) {
            window.show();
            status = app.exec();
        } else {
            status = 1;
        }
    }
    // The module's windows are closed: LibExit, unload, and only then the connection goes.
    module.exitAndUnload();
    session.reset();
    return status;
}
