#pragma once

#include "SelectStatement.h"

namespace talqo::engine {

// UPDATE table [alias] SET column = expr, ... [WHERE ...]
struct UpdateStatement : SqlStatement
{
    struct Assignment
    {
        Identifier column;
        ExprPtr value;
    };

    UpdateStatement() : SqlStatement(StatementKind::Update) { }

    QualifiedName table;
    Identifier alias;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

} // namespace talqo::engine
