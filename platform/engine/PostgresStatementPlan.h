#pragma once

#include "PostgresCompiler.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace talqo::engine {

// What one Oracle statement becomes on a PostgreSQL server (PostgresStatementCompiler's result):
// the server statements that run it, in order. Cached per statement text and kinds of the values
// bound; holds nothing of a particular execution.
struct PostgresStatementPlan
{
    struct Step
    {
        enum class Kind {
            Statement, // query.text with its parameters
            Commit,    // COMMIT: ends the session's transaction
            Rollback,  // ROLLBACK
        };
        Kind kind = Kind::Statement;
        PostgresQuery query;
        // Values the statement text itself holds (an ALTER SESSION value, a role and its
        // password): bound as the parameters named constantName(i), never written into the text.
        std::vector<Value> constants;
        // A procedure call: its Oracle name, so that a routine the server lacks fails as the
        // embedded engine says it (PLS-00201); empty for every other step.
        QString procedure;
        // Parameters go untyped, so that the server takes the type the routine declares for the
        // argument (a text bound for a NUMBER argument is read there as a number).
        bool untypedParameters = false;

        static QString constantName(size_t index) { return QStringLiteral("@%1").arg(index + 1); }
    };

    QString source;          // the Oracle text
    QString parameterTypes;  // as StatementPlan::parameterTypes: the kinds bound, or empty
    QStringList parameters;  // upper-case, distinct, first-occurrence order
    bool isQuery = false;    // one step, whose rows are the result
    // A change of the tables, views, indexes or sequences: the session's description of the
    // server (its catalog) takes the same Oracle statement once the server has run it.
    bool changesCatalog = false;
    // Several steps, or a procedure call: all of it or nothing of it, as one statement of the
    // embedded engine (a block) runs inside a savepoint.
    bool atomic = false;
    std::vector<Step> steps;
};

} // namespace talqo::engine
