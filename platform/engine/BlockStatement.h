#pragma once

#include "SqlStatement.h"

#include <memory>
#include <vector>

namespace talqo::engine {

// BEGIN statement; statement; ... END; - procedure calls, DML, COMMIT/ROLLBACK and NULL.
struct BlockStatement : SqlStatement
{
    BlockStatement() : SqlStatement(StatementKind::Block) { }

    std::vector<std::unique_ptr<SqlStatement>> statements; // NULL; leaves no entry
};

} // namespace talqo::engine
