#pragma once

#include "SelectStatement.h"

namespace talqo::engine {

// CREATE [OR REPLACE] [FORCE] VIEW name [(columns)] AS select
struct CreateViewStatement : SqlStatement
{
    CreateViewStatement() : SqlStatement(StatementKind::CreateView) { }

    QualifiedName view;
    bool orReplace = false;
    std::vector<Identifier> columns;
    std::unique_ptr<SelectStatement> select;
};

} // namespace talqo::engine
