#pragma once

#include <QString>
#include <exception>
#include <string>

namespace talqo::data {

// A failure of the data-access layer itself (closed data set, unknown field or parameter, a value
// that does not convert). Statement failures are not wrapped: the engine's EngineError reaches the
// caller unchanged, so that its text stays the server's text.
class DataError : public std::exception
{
public:
    explicit DataError(const QString &message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace talqo::data
