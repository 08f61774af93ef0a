#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// DROP TABLE|VIEW|INDEX|SEQUENCE name (CASCADE CONSTRAINTS and PURGE are accepted)
struct DropStatement : SqlStatement
{
    enum class Object { Table, View, Index, Sequence };

    DropStatement() : SqlStatement(StatementKind::Drop) { }

    Object object = Object::Table;
    QualifiedName name;
};

} // namespace talqo::engine
