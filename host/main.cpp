// talqo-host: the suite's host program on Linux. Opens the suite database with its own connection,
// prepared as the suite prepares every session, loads the deboning module, hands it the connection
// and opens its query window from the menu.

#include "HostSession.h"
#include "HostSetup.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ModuleSettings.h"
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

int fail(const QString &message)
{
    QTextStream(stderr) << "talqo-host: " << message << '\n';
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Talqo"), message);
    return 1;
}

QString defaultDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/talqo/suite.db");
}

} // namespace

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
            "$XDG_CONFIG_HOME/talqo/desossa.ini;\nit is written on first use (owner-only)."));
    args.addHelpOption();
    args.addOption({QStringLiteral("db"),
                    QStringLiteral("Suite database file (default: %1, generated on first use).")
                            .arg(defaultDatabase()),
                    QStringLiteral("FILE"), defaultDatabase()});
    args.addOption({QStringLiteral("user"),
                    QStringLiteral("The session's database user (default: the operating-system "
                                   "user)."),
                    QStringLiteral("NAME")});
    args.addOption({QStringLiteral("company"),
                    QStringLiteral("The session's current company (default 1)."),
                    QStringLiteral("N"), QStringLiteral("1")});
    args.addOption({QStringLiteral("module"),
                    QStringLiteral("The module's library (default: %1).")
                            .arg(host::ModuleLibrary::defaultPath()),
                    QStringLiteral("FILE"), host::ModuleLibrary::defaultPath()});
    args.process(app);

    const QString databaseFile = QFileInfo(args.value(QStringLiteral("db"))).absoluteFilePath();
    QString user = args.value(QStringLiteral("user")).trimmed().toUpper();
    if (user.isEmpty())
        user = suitedb::operatingSystemUser();
    bool ok = false;
    const int company = args.value(QStringLiteral("company")).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a whole number"));

    suitedb::registerServerObjects();
    host::HostSession::Options options;
    try {
        const QString settingsPath = database::ModuleSettings::defaultPath();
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
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }

    std::unique_ptr<host::HostSession> session;
    try {
        session = std::make_unique<host::HostSession>(options);
    } catch (const std::exception &error) {
        return fail(QStringLiteral("não foi possível abrir %1: %2")
                            .arg(databaseFile, QString::fromUtf8(error.what())));
    }

    host::ModuleLibrary module;
    if (!module.load(args.value(QStringLiteral("module"))))
        return fail(module.errorString());

    int status = 0;
    {
        host::HostWindow window(*session, module,
                                QStringLiteral("Banco: %1\nUsuário: %2\nEmpresa: %3\n\n"
                                               "Menu Produção: Consulta de Produção da Desossa.")
                                        .arg(databaseFile, user)
                                        .arg(company));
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
