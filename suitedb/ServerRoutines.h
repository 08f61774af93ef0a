#pragma once

#include "Value.h"

#include <QVector>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// The suite's small server routines: session settings, company context and permissions.
// Registered by qualified name with the engine (registerAll); each is also callable directly.
class ServerRoutines
{
public:
    // Registers every routine of the suite database (also those of ErrorMessages and
    // OnlinePosting). Idempotent.
    static void registerAll();

    // TALQO.SET_NLS_PARAMETERS: dates as DD/MM/YYYY with Brazilian Portuguese month and day
    // names, decimal comma, dot for thousands.
    static void setNlsParameters(engine::Connection &connection);
    // TALQO.PKG_TALQO.SET_EMPRESA(n): the session's current company (null clears it).
    static void setEmpresa(engine::Connection &connection, const engine::Value &company);
    // TALQO.PKG_TALQO.GET_EMPRESA: the session's current company, null when none was set.
    static engine::Value getEmpresa(const engine::Connection &connection);
    // TALQO.PERMISSAO_EMPRESA(n): 1 when the session's user is granted company n, else 0.
    static engine::Value permissaoEmpresa(engine::Connection &connection,
                                          const engine::Value &company);
};

} // namespace talqo::suitedb
