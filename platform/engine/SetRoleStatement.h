#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

// SET ROLE role [IDENTIFIED BY password] [, ...] | SET ROLE NONE
struct SetRoleStatement : SqlStatement
{
    struct Entry
    {
        Identifier role;
        bool identified = false;
        QString password;
    };

    SetRoleStatement() : SqlStatement(StatementKind::SetRole) { }

    std::vector<Entry> roles; // empty: NONE
};

} // namespace talqo::engine
