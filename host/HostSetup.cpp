#include "HostSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace talqo::host {

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}
} // namespace

void HostSetup::generateDemoDatabase(const QString &databaseFile, const QString &user,
                                     const database::ModuleSettings &settings, QString tool)
{
    if (tool.isEmpty())
        tool = QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral("talqo-demo-data"));
    QDir().mkpath(QFileInfo(databaseFile).absolutePath());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TALQO_ROLE_PASSWORD"));
    // Settings that already hold a password keep it: the new database is made to take it.
    if (settings.exists()) {
        try {
            environment.insert(QStringLiteral("TALQO_ROLE_PASSWORD"), settings.rolePassword());
        } catch (const std::runtime_error &) {
            // No usable password in the settings: the tool makes one up and stores it.
        }
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(tool, {QStringLiteral("--out"), databaseFile, QStringLiteral("--user"), user});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        fail(QStringLiteral("talqo-demo-data não gerou %1").arg(databaseFile));
}

database::ModuleSettings HostSetup::ensureSettings(const QString &settingsPath,
                                                   const QString &databaseFile, const QString &user)
{
    if (QFileInfo::exists(settingsPath))
        return database::ModuleSettings::load(settingsPath);
    const QString passwordFile = rolePasswordFile(databaseFile);
    if (!QFileInfo::exists(passwordFile))
        fail(QStringLiteral("Sem configuração do módulo em %1 e sem a senha do papel em %2: "
                            "crie %1 (veja o README)")
                     .arg(settingsPath, passwordFile));
    const QString password = database::ModuleSettings::readSecretFile(passwordFile);
    database::ModuleSettings::create(settingsPath, QFileInfo(databaseFile).absoluteFilePath(), user,
                                     QStringLiteral("TALQO_USER"), password);
    return database::ModuleSettings::load(settingsPath);
}

QString HostSetup::rolePassword(const database::ModuleSettings &settings,
                                const QString &databaseFile)
{
    const QString database = QFileInfo(databaseFile).absoluteFilePath();
    const bool settingsNameIt = !settings.serverName().isEmpty()
            && QFileInfo(settings.serverName()).absoluteFilePath() == database;
    if (settingsNameIt) {
        // Settings that others can read are refused, with a message naming them.
        if (!database::ModuleSettings::exposureProblem(settings.path()).isEmpty())
            return settings.rolePassword();
        try {
            return settings.rolePassword();
        } catch (const std::runtime_error &) {
            // The settings hold no password: the database's own file may have one.
        }
    }
    const QString passwordFile = rolePasswordFile(database);
    if (QFileInfo::exists(passwordFile))
        return database::ModuleSettings::readSecretFile(passwordFile);
    return settings.rolePassword();
}

} // namespace talqo::host
