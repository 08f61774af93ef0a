#pragma once

#include "SelectStatement.h"

namespace talqo::engine {

// INSERT INTO table [(columns)] VALUES (...) | select
struct InsertStatement : SqlStatement
{
    InsertStatement() : SqlStatement(StatementKind::Insert) { }

    QualifiedName table;
    Identifier alias;
    std::vector<Identifier> columns; // empty: every column in table order
    ExprList values;                 // VALUES form
    std::unique_ptr<SelectStatement> select; // subquery form
};

} // namespace talqo::engine
