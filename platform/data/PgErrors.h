#pragma once

#include "EngineError.h"

#include <QByteArray>
#include <QString>

struct pg_conn;
struct pg_result;

namespace talqo::data {

// The fields of an error the PostgreSQL server reported.
struct PgErrorFields
{
    QByteArray sqlState; // empty when the server sent none (a lost connection)
    QString message;     // the primary message, as the server words it
    QString detail;
    QString hint;
    QString table;
    QString column;
    QString constraint;
};

// A server error as the suite reports server errors: an ORA code and the server's own message
// ("ORA-00942: relation \"x\" does not exist"), with the fields the server gave kept beside it.
// Callers that know only EngineError see the code and the text.
class PgError : public engine::EngineError
{
public:
    PgError(int code, const QString &message, PgErrorFields fields = {});
    const PgErrorFields &fields() const { return m_fields; }

private:
    PgErrorFields m_fields;
};

// The ORA codes the client layer raises beyond the engine's own (EngineError.h).
namespace PgErrorCode {
constexpr int EndOfFileOnChannel = 3113; // ORA-03113: the connection was lost under a statement
constexpr int NotConnected = 3114;       // ORA-03114: a statement on a lost connection
constexpr int UserRequestedCancel = 1013; // ORA-01013: cancelled, or the statement timed out
constexpr int InvalidLogon = 1017;       // ORA-01017: bad user name or password
constexpr int NoListener = 12541;        // ORA-12541: no server answers at the address
constexpr int UnknownService = 12514;    // ORA-12514: the server has no such database
constexpr int ConnectTimeout = 12170;    // ORA-12170: connect_timeout passed
constexpr int SessionsExceeded = 18;     // ORA-00018: the server takes no more sessions
constexpr int ServerStarting = 1033;     // ORA-01033: the server is starting up or shutting down
constexpr int BadConnectString = 12154;  // ORA-12154: the connection string cannot be read
} // namespace PgErrorCode

// The ORA code for a server error: the SQLSTATE table, the side of a foreign-key violation,
// and the server routines' own errors (SQLSTATE 'O2nnn' is ORA-20nnn).
int oraCodeOf(const PgErrorFields &fields);

// The error of a failed result on `conn`. A result on a connection that went bad is the lost
// connection (ORA-03113) whatever the server managed to say. `result` may be null (a failure
// before any result, such as a query that could not be sent).
PgError errorOf(const pg_result *result, const pg_conn *conn);
PgError lostConnection(const QString &clientMessage);
PgError notConnected();

// The error of a failed connection attempt from libpq's message, written with the verbose
// error format so that server errors carry their SQLSTATE. Any occurrence of `password` is
// removed from the text.
PgError connectError(const QString &clientMessage, const QString &password);

} // namespace talqo::data
