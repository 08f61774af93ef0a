#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// GRANT role [, role] TO user|PUBLIC [, ...]
struct GrantStatement : SqlStatement
{
    GrantStatement() : SqlStatement(StatementKind::Grant) { }

    std::vector<Identifier> roles;
    std::vector<Identifier> grantees;
};

} // namespace talqo::engine
