#pragma once

#include "PostgresStatementPlan.h"
#include "Statement.h"

#include <QHash>
#include <memory>

namespace talqo::data {

class PgServerSession;
class PgStatement;

// An Oracle statement run on a PostgreSQL server, behind the engine's Statement interface so that
// the data layer and the tools read it as they read the embedded engine's: parameters bound by
// name and sent typed by the kind of value bound (never spliced into the text); a query's columns
// named and typed by its plan; cells as the embedded engine yields them for the column's type
// (dates as day counts, numbers as integers or reals, '' as NULL); errors as EngineError with
// ORA codes. When the values bound are of other kinds than its plan was made for, it runs the
// session's plan for those kinds instead. A plan of several steps (a block) runs all of them or
// leaves nothing of its own work: inside a transaction of its own, or a savepoint when the
// session is in one already.
class PgEngineStatement : public engine::Statement
{
public:
    PgEngineStatement(PgServerSession &session, std::shared_ptr<const engine::PostgresStatementPlan> plan);
    ~PgEngineStatement() override;

    bool isQuery() const override { return m_plan->isQuery; }
    QStringList parameterNames() const override { return m_plan->parameters; }
    void bind(const QString &name, const engine::Value &value) override; // ORA-01036 for an unknown name
    void clearBindings() override { m_bindings.clear(); }

    void execute() override;
    bool next() override;
    engine::Value value(int column) const override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

    int columnCount() const override;
    QString columnName(int column) const override;
    engine::ColumnType columnType(int column) const override;
    // The server statements, joined by ";\n" (no value bound appears in them).
    QString translatedText() const override;

private:
    QString bindingKinds() const;
    void runSteps();
    void runStep(const engine::PostgresStatementPlan::Step &step);
    void runWhole(const engine::PostgresStatementPlan::Step &step);
    // Sends a step with this statement's values; a NULL of no known type as text when asked.
    std::unique_ptr<PgStatement> send(const engine::PostgresStatementPlan::Step &step, bool nullsAsText);

    PgServerSession &m_session;
    std::shared_ptr<const engine::PostgresStatementPlan> m_plan;
    QHash<QString, engine::Value> m_bindings;
    std::unique_ptr<PgStatement> m_query; // the running query's server statement
    qint64 m_rowsAffected = 0;
};

} // namespace talqo::data
