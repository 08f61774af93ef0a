/*
 * Forwards the statement-editing calls to the wrapped data::Query, converting values between
 * data::Variant and QVariant on the way. Its only state is the reference, so the query has to
 * outlive the adapter.
 */
#include "StatementQueryAdapter.h"

#include "Query.h"
#include "VariantConverter.h"

namespace talqo::lookup {

QStringList StatementQueryAdapter::sql() const
{
    return m_query.sql();
}

void StatementQueryAdapter::setSql(const QStringList &lines)
{
    m_query.setSql(lines);
}

QVariantMap StatementQueryAdapter::parameters() const
{
    QVariantMap map;
    for (int i = 0; i < m_query.paramCount(); ++i) {
        const data::Param &param = m_query.param(i);
        // Unbound parameters are left out, so a missing key means not bound.
        if (param.isBound())
            map.insert(param.name(), ui::VariantConverter::toQt(param.value()));
    }
    return map;
}

void StatementQueryAdapter::setParameter(const QString &name, const QVariant &value)
{
    m_query.paramByName(name).setValue(ui::VariantConverter::fromQt(value));
}

void StatementQueryAdapter::close()
{
    m_query.close();
}

void StatementQueryAdapter::open()
{
    m_query.open();
}

} // namespace talqo::lookup
