#pragma once

#include "SqliteStmt.h"
#include "Statement.h"
#include "StatementPlan.h"
#include "SubqueryCache.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

namespace talqo::engine {

// A statement of the engine: runs the steps of a cached translation with this statement's own
// bindings. A query keeps one SQLite cursor; DML, DDL and blocks run their steps in turn, inside a
// savepoint when there are several or a procedure is called, so that a failing step undoes what
// the statement changed. When the values bound are of other kinds than its translation was made
// for (a DATE, a number, a text), it runs the translation for those kinds instead.
class EngineStatement : public Statement
{
public:
    EngineStatement(Connection &connection, std::shared_ptr<const StatementPlan> translation);

    bool isQuery() const override { return m_translation->isQuery; }
    QStringList parameterNames() const override { return m_translation->parameters; }
    void bind(const QString &name, const Value &value) override;
    void clearBindings() override { m_bindings.clear(); }

    void execute() override;
    bool next() override;
    Value value(int column) const override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

    int columnCount() const override;
    QString columnName(int column) const override;
    ColumnType columnType(int column) const override;
    QString translatedText() const override;

private:
    void prepareQuery();
    QString bindingKinds() const;
    void lockForUpdate();
    void bindAll(SqliteStmt &stmt) const;
    void groupInMemory();
    void runStep(size_t index);
    void callProcedure(size_t index);

    Connection &m_connection;
    std::shared_ptr<const StatementPlan> m_translation;
    QHash<QString, Value> m_bindings;
    std::vector<GroupedRows> m_groups; // by grouping source, of the last execution
    std::vector<std::unique_ptr<SqliteStmt>> m_sources; // by grouping source, prepared on first use
    // By cached subquery; before m_prepared, so that no statement outlives the cache bound to it.
    std::vector<std::unique_ptr<SubqueryCache>> m_caches;
    std::vector<std::unique_ptr<SqliteStmt>> m_prepared; // by step, prepared on first use
    std::vector<ColumnType> m_columnTypes;
    // By column, the last text read and its bytes: the same bytes on the next row give the same
    // (shared) text without decoding it again.
    struct LastText
    {
        QByteArray bytes;
        QString text;
    };
    mutable std::vector<LastText> m_lastTexts;
    bool m_pendingRow = false;
    bool m_onRow = false;
    qint64 m_rowsAffected = 0;
    mutable std::optional<double> m_startTime; // SYSDATE of the current execution (@sysdate)
};

} // namespace talqo::engine
