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

} // namespace talqo::engine
