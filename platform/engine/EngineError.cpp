#include "EngineError.h"

namespace talqo::engine {

EngineError::EngineError(int code, const QString &message)
    : m_code(code), m_message(message), m_what(text().toStdString())
{
}

QString EngineError::text() const
{
    return QStringLiteral("ORA-%1: %2").arg(m_code, 5, 10, QLatin1Char('0')).arg(m_message);
}

void EngineError::raiseAt(int code, const QString &message, int line, int column)
{
    throw EngineError(code, QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
}

EngineError EngineError::internal(const QStringList &arguments)
{
    return EngineError(ErrorCode::Internal, QStringLiteral("internal error code, arguments: [%1]")
                                                    .arg(arguments.join(QLatin1String("], ["))));
}

} // namespace talqo::engine
