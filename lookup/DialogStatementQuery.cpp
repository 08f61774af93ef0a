/*
 * Adapts a data::Query to the StatementQuery interface by forwarding each call. Values leave
 * through parameters() as wrapped data::Variants and return through setParameter, where
 * toDataVariant unwraps them, so both must agree on that form. The query is only referenced and
 * must outlive this object.
 */
#include "DialogStatementQuery.h"

#include "Query.h"

namespace talqo::lookup {

namespace {
data::Variant toDataVariant(const QVariant &value)
{
    // A value that came from parameters() goes back unchanged, keeping its type.
    if (value.metaType() == QMetaType::fromType<data::Variant>())
        return value.value<data::Variant>();
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return data::Variant();
    case QMetaType::Int:
        return data::Variant::fromInteger(value.toInt());
    case QMetaType::Double:
        return data::Variant::fromDouble(value.toDouble());
    default:
        // Other types are bound as text; a qlonglong 42, for example, becomes "42".
        return value.isNull() ? data::Variant() : data::Variant::fromString(value.toString());
    }
}
} // namespace

QStringList DialogStatementQuery::sql() const
{
    return m_query.sql();
}

void DialogStatementQuery::setSql(const QStringList &lines)
{
    m_query.setSql(lines);
}

QVariantMap DialogStatementQuery::parameters() const
{
    QVariantMap values;
    for (int i = 0; i < m_query.paramCount(); ++i) {
        const data::Param &param = m_query.param(i);
        // Unbound parameters are left out, so restoring the map does not bind them.
        if (param.isBound())
            values.insert(param.name(), QVariant::fromValue(param.value()));
    }
    return values;
}

void DialogStatementQuery::setParameter(const QString &name, const QVariant &value)
{
    if (data::Param *param = m_query.findParam(name))
        param->setValue(toDataVariant(value));
}

void DialogStatementQuery::close()
{
    m_query.close();
}

void DialogStatementQuery::open()
{
    m_query.open();
}

} // namespace talqo::lookup
