#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] (cache and cycle options are accepted)
struct CreateSequenceStatement : SqlStatement
{
    CreateSequenceStatement() : SqlStatement(StatementKind::CreateSequence) { }

    QualifiedName sequence;
    qint64 startWith = 1;
    qint64 incrementBy = 1;
};

} // namespace talqo::engine
