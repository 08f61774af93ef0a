#pragma once

#include "StatementQuery.h"

namespace talqo::data {
class Query;
}

namespace talqo::lookup {

// The statement editing's view of a dialog's data::Query. Parameter values travel as QVariants
// holding a data::Variant, so that a value keeps its type across a re-ordering; a plain QString,
// integer or double is bound as text, integer or floating point.
class DialogStatementQuery : public StatementQuery
{
public:
    explicit DialogStatementQuery(data::Query &query) : m_query(query) { }

    QStringList sql() const override;
    void setSql(const QStringList &lines) override;
    QVariantMap parameters() const override;
    // A name the statement does not carry is ignored: the query derives its parameters from the
    // text, so there is nothing to bind.
    void setParameter(const QString &name, const QVariant &value) override;
    void close() override;
    void open() override;

private:
    data::Query &m_query;
};

} // namespace talqo::lookup
