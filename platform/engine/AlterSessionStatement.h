#pragma once

#include "SqlStatement.h"

#include <QString>

namespace talqo::engine {

// ALTER SESSION SET parameter = value
struct AlterSessionStatement : SqlStatement
{
    AlterSessionStatement() : SqlStatement(StatementKind::AlterSession) { }

    QString parameter; // upper-case
    QString value;     // as written, quotes removed
};

} // namespace talqo::engine
