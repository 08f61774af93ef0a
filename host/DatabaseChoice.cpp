#include "DatabaseChoice.h"

#include <QFileInfo>

namespace talqo::host {

std::optional<DatabaseChoice> DatabaseChoice::choose(const QString &dbOption,
                                                     const QString &serverOption,
                                                     const database::ModuleSettings &settings,
                                                     const QString &defaultFile, QString &problem)
{
    DatabaseChoice choice;
    if (!dbOption.isNull() && !serverOption.isNull()) {
        problem = QStringLiteral("--db and --server exclude each other");
        return std::nullopt;
    }
    if (!serverOption.isNull()) {
        choice.m_server = data::PgConnInfo::parse(serverOption, problem);
        if (!choice.m_server)
            return std::nullopt;
        return choice;
    }
    if (!dbOption.isNull()) {
        if (dbOption.trimmed().isEmpty()) {
            problem = QStringLiteral("--db FILE is empty");
            return std::nullopt;
        }
        choice.m_file = QFileInfo(dbOption).absoluteFilePath();
        return choice;
    }
    if (settings.hasServer()) {
        choice.m_server = settings.server(problem);
        if (!choice.m_server)
            return std::nullopt;
        choice.m_passwordFrom = settings;
        return choice;
    }
    if (defaultFile.isEmpty()) {
        problem = QStringLiteral("--db FILE or --server CONNINFO is required (or a [server] group "
                                 "in %1)")
                          .arg(settings.path());
        return std::nullopt;
    }
    choice.m_file = QFileInfo(defaultFile).absoluteFilePath();
    return choice;
}

QString DatabaseChoice::serverConnectionString() const
{
    return m_server ? m_server->connectionString() : QString();
}

QString DatabaseChoice::connectWith() const
{
    if (!m_server)
        return {};
    return m_server->connectionStringWith(m_passwordFrom ? m_passwordFrom->serverPassword() : QString());
}

QString DatabaseChoice::description() const
{
    return m_server ? QStringLiteral("PostgreSQL %1").arg(m_server->connectionString()) : m_file;
}

} // namespace talqo::host
