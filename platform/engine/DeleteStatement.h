#pragma once

#include "SelectStatement.h"

namespace talqo::engine {

// DELETE [FROM] table [alias] [WHERE ...]
struct DeleteStatement : SqlStatement
{
    DeleteStatement() : SqlStatement(StatementKind::Delete) { }

    QualifiedName table;
    Identifier alias;
    ExprPtr where;
};

} // namespace talqo::engine
