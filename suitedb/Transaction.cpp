#include "Transaction.h"

#include "Connection.h"
#include "EngineError.h"

#include <sqlite3.h>

namespace talqo::suitedb {

namespace {
void run(engine::Connection &connection, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(connection.handle(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "unknown failure");
        sqlite3_free(message);
        throw engine::EngineError(engine::ErrorCode::Internal, text);
    }
}
} // namespace

Transaction::Transaction(engine::Connection &connection) : m_connection(connection)
{
    run(m_connection, "BEGIN");
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        char *message = nullptr;
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, &message);
        sqlite3_free(message);
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    run(m_connection, "COMMIT");
    m_open = false;
}

} // namespace talqo::suitedb
