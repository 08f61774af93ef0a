#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// CREATE ROLE name [IDENTIFIED BY password | NOT IDENTIFIED]
struct CreateRoleStatement : SqlStatement
{
    CreateRoleStatement() : SqlStatement(StatementKind::CreateRole) { }

    Identifier role;
    bool identified = false;
    QString password; // as written
};

} // namespace talqo::engine
