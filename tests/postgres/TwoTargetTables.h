#pragma once

#include "Connection.h"
#include "PgTestDatabase.h"

#include <QString>
#include <vector>

namespace talqo::test {

// The small set of tables on which the suites that compare the embedded engine with the server
// run the same statements: each table's Oracle DDL (the catalogue and the embedded database), the
// same table as the server holds it (quoted upper-case names, numeric / varchar / timestamp(0)),
// and rows as literals both sides read; a value "D:yyyy-MM-dd hh:mm:ss" is a date.
struct TwoTargetTable
{
    const char *name;
    const char *oracle;
    const char *postgres;
    std::vector<std::vector<const char *>> rows;
};

const std::vector<TwoTargetTable> &twoTargetTables();

// Creates every table with its rows in the embedded database and on the server (whose schemas
// TALQO_PEC and TALQO_PCP must exist).
void loadTwoTargetTables(engine::Connection &embedded, PgTestDatabase &server);

// "ORA-nnnnn" of an error code, as both sides report it.
QString oraCode(int code);

} // namespace talqo::test
