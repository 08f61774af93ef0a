#pragma once

#include "SqlStatement.h"

namespace talqo::engine {

// COMMIT [WORK] / ROLLBACK [WORK]: the engine runs in autocommit, so these end only what a
// SELECT ... FOR UPDATE began, and the per-session rows of ON COMMIT DELETE ROWS tables.
struct TransactionStatement : SqlStatement
{
    TransactionStatement() : SqlStatement(StatementKind::Transaction) { }

    bool commit = true;
};

} // namespace talqo::engine
