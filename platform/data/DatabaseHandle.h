#pragma once

#include <QStringList>
#include <memory>

#include "Connection.h"
#include "Session.h"

namespace talqo::data {

// An open connection to the suite database, owned by whoever opened it (the host) and lent to
// Database objects of the same session as a plain pointer: adopting it never transfers ownership,
// and releasing it never closes it. The handle must outlive every Database that holds it.
//
// Connection parameters (NAME=VALUE lines, names without regard to case) map to the embedded
// engine as follows:
//   SERVER NAME  the database file path
//   USER NAME    the session's user, what USER returns on the server
// Every other entry (PASSWORD, NET PROTOCOL, the module's own DEFAULT COMPANY, ...) is ignored
// here.
class DatabaseHandle
{
public:
    DatabaseHandle(std::unique_ptr<engine::Connection> connection,
                   Session &session = Session::defaultSession());
    ~DatabaseHandle();

    DatabaseHandle(const DatabaseHandle &) = delete;
    DatabaseHandle &operator=(const DatabaseHandle &) = delete;

    // Opens the database the parameters name; throws DataError without SERVER NAME, EngineError
    // when the engine cannot open it.
    static std::unique_ptr<DatabaseHandle> open(const QStringList &params,
                                                Session &session = Session::defaultSession());
    static engine::Connection::Options connectionOptions(const QStringList &params);

    engine::Connection &connection() { return *m_connection; }
    Session &session() const { return *m_session; }

private:
    std::unique_ptr<engine::Connection> m_connection;
    Session *m_session;
};

// The value of the first NAME=VALUE line whose name (the text before the first '=') equals `name`
// without regard to case; a null QString when there is no such line.
QString paramValue(const QStringList &params, const QString &name);

} // namespace talqo::data
