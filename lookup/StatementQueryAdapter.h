#pragma once

#include "StatementQuery.h"

namespace talqo::data {
class Query;
}

namespace talqo::lookup {

// The statement editing's view of a data-layer query: the statement editing runs on the query's
// lines and named parameters as they are. The adapter does not own the query.
class StatementQueryAdapter : public StatementQuery
{
public:
    explicit StatementQueryAdapter(data::Query &query) : m_query(query) { }

    data::Query &query() const { return m_query; }

    QStringList sql() const override;
    // The query's own rule: the query closes, same-named parameters keep their values.
    void setSql(const QStringList &lines) override;
    // The bound parameters, each under its name as the query reports it (in upper case).
    QVariantMap parameters() const override;
    // Binds by name without regard to case: text as text, numbers as floating point or integer,
    // dates as dates, an invalid QVariant as NULL. A name the statement lacks throws DataError.
    void setParameter(const QString &name, const QVariant &value) override;
    void close() override;
    void open() override;

private:
    data::Query &m_query;
};

} // namespace talqo::lookup
