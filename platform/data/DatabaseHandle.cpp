#include "DatabaseHandle.h"

#include "DataError.h"
#include "Session.h"

namespace talqo::data {

QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

DatabaseHandle::DatabaseHandle(std::unique_ptr<engine::Connection> connection, Session &session)
    : m_connection(std::move(connection)), m_session(&session)
{
}

DatabaseHandle::~DatabaseHandle() = default;

engine::Connection::Options DatabaseHandle::connectionOptions(const QStringList &params)
{
    engine::Connection::Options options;
    options.file = paramValue(params, QStringLiteral("SERVER NAME"));
    options.user = paramValue(params, QStringLiteral("USER NAME"));
    return options;
}

std::unique_ptr<DatabaseHandle> DatabaseHandle::open(const QStringList &params, Session &session)
{
    const engine::Connection::Options options = connectionOptions(params);
    if (options.file.isEmpty())
        throw DataError(
                QStringLiteral("No database file: the connection parameter SERVER NAME is empty"));
    return std::make_unique<DatabaseHandle>(engine::Connection::open(options), session);
}

} // namespace talqo::data
