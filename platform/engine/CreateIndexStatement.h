#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// CREATE [UNIQUE] INDEX name ON table (column [ASC|DESC], ...)
struct CreateIndexStatement : SqlStatement
{
    struct Column
    {
        Identifier name;
        bool descending = false;
    };

    CreateIndexStatement() : SqlStatement(StatementKind::CreateIndex) { }

    QualifiedName index;
    QualifiedName table;
    bool unique = false;
    std::vector<Column> columns;
};

} // namespace talqo::engine
