#include "ModuleSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <stdexcept>

namespace talqo::database {

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Ini values are written as they are read back by QSettings: a value with special characters is
// quoted, and quotes and backslashes escaped.
QString iniValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A value as text; an unquoted value holding commas is read by QSettings as a list.
QString text(const QSettings &ini, const QString &key)
{
    const QVariant value = ini.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
} // namespace

QString ModuleSettings::defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TALQO_DESOSSA_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/talqo/desossa.ini");
}

QString ModuleSettings::exposureProblem(const QString &path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    if (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return QStringLiteral("o arquivo %1 pode ser lido por outros usuários; as senhas dele "
                              "não são usadas até que só o dono possa lê-lo (chmod 600 %1)")
                .arg(path);
    return {};
}

ModuleSettings ModuleSettings::load(const QString &path)
{
    ModuleSettings settings;
    settings.m_path = path;
    settings.m_exists = QFileInfo(path).isFile();
    if (!settings.m_exists)
        return settings;
    QSettings ini(path, QSettings::IniFormat);
    settings.m_serverName = text(ini, QStringLiteral("connection/ServerName"));
    settings.m_userName = text(ini, QStringLiteral("connection/UserName"));
    settings.m_connectionPassword = text(ini, QStringLiteral("connection/Password"));
    settings.m_roleName = text(ini, QStringLiteral("role/Name"));
    settings.m_rolePassword = text(ini, QStringLiteral("role/Password"));
    ini.beginGroup(QStringLiteral("server"));
    for (const QString &key : ini.childKeys()) {
        if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            settings.m_serverPassword = text(ini, key);
        else
            settings.m_serverEntries.append({key, text(ini, key)});
    }
    if (settings.m_serverEntries.isEmpty() && !settings.m_serverPassword.isEmpty())
        settings.m_serverEntries.append({QString(), QString()}); // a password alone: told below
    ini.endGroup();
    settings.m_exposure = exposureProblem(path);
    return settings;
}

QString ModuleSettings::requireRoleName() const
{
    if (!m_exists)
        fail(QStringLiteral("Configuração do módulo não encontrada: %1").arg(m_path));
    if (m_roleName.isEmpty())
        fail(QStringLiteral("Configuração do módulo sem o nome do papel ([role] Name) em %1")
                     .arg(m_path));
    return m_roleName;
}

QString ModuleSettings::rolePassword() const
{
    if (!m_exists)
        fail(QStringLiteral("Configuração do módulo não encontrada: %1").arg(m_path));
    if (!m_exposure.isEmpty())
        fail(QStringLiteral("Senha do papel recusada: %1").arg(m_exposure));
    if (m_rolePassword.isEmpty())
        fail(QStringLiteral("Configuração do módulo sem a senha do papel ([role] Password) em %1")
                     .arg(m_path));
    return m_rolePassword;
}

QString ModuleSettings::connectionPassword() const
{
    if (m_connectionPassword.isEmpty())
        return {};
    if (!m_exposure.isEmpty())
        fail(QStringLiteral("Senha da conexão recusada: %1").arg(m_exposure));
    return m_connectionPassword;
}

QStringList ModuleSettings::identityParams() const
{
    QStringList params;
    if (!m_serverName.isEmpty())
        params << QStringLiteral("SERVER NAME=") + m_serverName;
    if (!m_userName.isEmpty())
        params << QStringLiteral("USER NAME=") + m_userName;
    // An exposed password is left out here; the role statement reports the refusal.
    if (!m_connectionPassword.isEmpty() && m_exposure.isEmpty())
        params << QStringLiteral("PASSWORD=") + m_connectionPassword;
    return params;
}

std::optional<data::PgConnInfo> ModuleSettings::server(QString &problem) const
{
    // The parts' names in the file, and the libpq keyword each stands for.
    static const QList<QPair<QString, QString>> parts = {
            {QStringLiteral("Host"), QStringLiteral("host")},
            {QStringLiteral("Port"), QStringLiteral("port")},
            {QStringLiteral("DbName"), QStringLiteral("dbname")},
            {QStringLiteral("User"), QStringLiteral("user")},
            {QStringLiteral("SslMode"), QStringLiteral("sslmode")}};
    const auto refuse = [&](const QString &why) {
        problem = QStringLiteral("%1 [server]: %2").arg(m_path, why);
        return std::nullopt;
    };
    if (m_serverEntries.isEmpty())
        return refuse(QStringLiteral("no such group"));
    QString connInfo;
    QList<data::PgConnInfo::Entry> entries;
    for (const auto &[key, value] : m_serverEntries) {
        if (key.compare(QLatin1String("ConnInfo"), Qt::CaseInsensitive) == 0) {
            connInfo = value;
            continue;
        }
        const auto part = std::find_if(parts.begin(), parts.end(), [&](const auto &p) {
            return key.compare(p.first, Qt::CaseInsensitive) == 0;
        });
        if (part == parts.end())
            return refuse(key.isEmpty() ? QStringLiteral("a Password without the server")
                                        : QStringLiteral("unknown entry '%1' (ConnInfo, or Host, "
                                                         "Port, DbName, User, SslMode; Password)")
                                                  .arg(key));
        entries.append({part->second, value});
    }
    if (!connInfo.isNull() && !entries.isEmpty())
        return refuse(QStringLiteral("give ConnInfo or its parts (Host, Port, ...), not both"));
    QString why;
    std::optional<data::PgConnInfo> info = connInfo.isNull()
            ? data::PgConnInfo::fromEntries(entries, why)
            : data::PgConnInfo::parse(connInfo, why);
    if (!info)
        return refuse(why);
    return info;
}

QString ModuleSettings::serverPassword() const
{
    if (m_serverPassword.isEmpty())
        return {};
    if (!m_exposure.isEmpty())
        fail(QStringLiteral("Senha do servidor recusada: %1").arg(m_exposure));
    return m_serverPassword;
}

void ModuleSettings::create(const QString &path, const QString &serverName, const QString &userName,
                            const QString &roleName, const QString &rolePassword)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Created owner-only from the start, so the password is never readable by others.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("Não foi possível criar a configuração do módulo %1: %2")
                     .arg(path, file.errorString()));
    const QString text = QStringLiteral("[connection]\nServerName=%1\nUserName=%2\n\n"
                                        "[role]\nName=%3\nPassword=%4\n")
                                 .arg(iniValue(serverName), iniValue(userName), iniValue(roleName),
                                      iniValue(rolePassword));
    if (file.write(text.toUtf8()) < 0 || !file.flush()) {
        file.remove();
        fail(QStringLiteral("Não foi possível gravar a configuração do módulo %1").arg(path));
    }
}

QString ModuleSettings::readSecretFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler %1").arg(path));
    const QString exposure = exposureProblem(path);
    if (!exposure.isEmpty())
        fail(QStringLiteral("Senha recusada: %1").arg(exposure));
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace talqo::database
