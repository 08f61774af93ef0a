#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// A procedure call inside an anonymous block: name [(arguments)]
struct CallStatement : SqlStatement
{
    CallStatement() : SqlStatement(StatementKind::Call) { }

    QualifiedName procedure;
    ExprList arguments;
};

} // namespace talqo::engine
