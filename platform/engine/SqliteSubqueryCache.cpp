#include "SqliteQueryWriter.h"

#include <QRegularExpression>

// Correlated scalar subqueries answered from a cache (SubqueryCache).

namespace talqo::engine {

// Such text runs once per row where the query has it, never more: the clock, a sequence, a
// server routine.
bool SqliteQueryWriter::callsWhatChanges(const QString &sql)
{
    static const QRegularExpression changing(QStringLiteral("\\b(ora_server|ora_sysdate|eng_nextval|eng_currval)\\("));
    return sql.contains(changing);
}

// A scalar subquery that reads columns of the blocks around it is cached where it can be (SubqueryCache): it is
// written as a statement of its own with those columns as @v parameters. It cannot be when it
// aggregates a column from outside (that aggregate belongs to the block outside), reads a WITH
// table of the statement around it or a name left to SQLite, or calls what may change or write
// (a clock, a sequence, a server routine); it is then written again as SQLite runs it.
SqliteQueryWriter::Query SqliteQueryWriter::scalarSubquery(const SelectStatement &s, const Scope *scope)
{
    Query q;
    if (m_cacheSubqueries && !m_capture && scope) {
        const size_t groupingSources = m_groupingSources.size();
        const qsizetype cached = m_cachedSubqueries.size();
        auto subqueries = m_subqueries; // the ones inside it are written with @v parameters
        Capture capture;
        capture.boundary = scope;
        capture.commonTables = m_commonTables.size();
        m_capture = &capture;
        const int aggregateArguments = std::exchange(m_aggregateArguments, 0);
        try {
            q = select(s, scope);
        } catch (...) {
            m_capture = nullptr;
            m_aggregateArguments = aggregateArguments;
            throw;
        }
        m_capture = nullptr;
        m_aggregateArguments = aggregateArguments;
        if (!capture.outside.isEmpty()) {
            if (capture.separable && !callsWhatChanges(q.sql)) {
                q.cachedCall = QStringLiteral("ora_subquery(@q%1, %2)")
                                       .arg(m_cachedSubqueries.size())
                                       .arg(capture.outside.join(QLatin1String(", ")));
                m_cachedSubqueries << QLatin1String("SELECT ") + scalarSubqueryText(q);
            } else {
                // Written again without the @v parameters; what the first writing added goes.
                m_groupingSources.resize(groupingSources);
                m_cachedSubqueries.resize(cached);
                m_subqueries = std::move(subqueries);
                q = select(s, scope);
            }
        }
    } else {
        q = select(s, scope);
    }
    return q;
}

} // namespace talqo::engine
