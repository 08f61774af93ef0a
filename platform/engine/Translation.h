#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace talqo::engine {

class Connection;

// What one Oracle statement became: the SQLite statements and engine actions that run it, in
// order, with what the engine knows of its parameters and result columns. Cached per statement
// text; holds nothing of a particular execution.
struct Translation
{
    struct Step
    {
        enum class Kind { Sql, Call, Action };
        Kind kind = Kind::Sql;
        QString sql;       // Sql: the statement; Call: "SELECT arg, ..." (empty without arguments)
        QString procedure; // Call: qualified name as registered
        std::vector<ColumnType> argumentTypes; // Call
        std::function<void(Connection &)> action; // Action: engine work (session, roles, catalog)
    };

    bool isQuery = false;
    QStringList parameters;             // upper-case, distinct, first-occurrence order
    std::vector<Step> steps;            // a query has exactly one Sql step
    std::vector<ColumnType> columnTypes; // of a query's result, by position, where known

    QString sqlText() const; // the Sql steps joined by ";\n" (tests, benchmarks)
};

} // namespace talqo::engine
