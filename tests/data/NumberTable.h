#pragma once

// The one-column table TALQO_PEC.NUMERO on a server, as the suites of lost and cancelled
// statements read it: its catalogue for the engine, and one reading of it through a query with
// what that reading ended with.

#include "Connection.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "Query.h"
#include "Session.h"

namespace talqo::test {

inline std::unique_ptr<engine::Connection> numberTableCatalog(data::PgConnection &)
{
    auto catalog = engine::Connection::open({QStringLiteral(":memory:"), QString(), true});
    catalog->execute(QStringLiteral("CREATE TABLE TALQO_PEC.NUMERO (N NUMBER(4))"));
    return catalog;
}

// What a statement ended with: the ORA code and text, or 0 and the rows read.
struct Ending
{
    int code = 0;
    QString text;
    int rows = 0;
};

inline Ending openNumbers(data::Session &session)
{
    data::Query q;
    q.setSession(session);
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql({"SELECT N FROM TALQO_PEC.NUMERO ORDER BY N"});
    try {
        q.open();
    } catch (const engine::EngineError &error) {
        return {error.code(), error.text(), 0};
    }
    return {0, {}, q.recordCount()};
}

} // namespace talqo::test
