/*
 * Holds a named parameter's value and converts it to the form the engine binds. Integer types
 * widen to one integer form, floating and currency types become reals, and dates become day
 * counts.
 */
#include "Param.h"

#include "DataError.h"

namespace talqo::data {

void Param::setValue(const Variant &value)
{
    m_value = value;
    // Set for Null as well, so a parameter cleared on purpose counts as assigned, unlike one never
    // given a value.
    m_bound = true;
}

engine::Value Param::toEngineValue() const
{
    switch (m_value.type()) {
    case VariantType::Null:
        return engine::Value::null();
    case VariantType::SmallInt:
    case VariantType::Integer:
    case VariantType::Byte:
    case VariantType::LargeInt:
        return engine::Value::fromInteger(m_value.toLargeInt());
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Currency:
        return engine::Value::fromReal(m_value.toDouble());
    case VariantType::DateTime:
        return engine::Value::fromDate(m_value.toDateTime().dayCount());
    case VariantType::String: {
        const QString text = m_value.toString();
        // Empty text becomes NULL at this point only; value() still returns the empty string.
        return text.isEmpty() ? engine::Value::null() : engine::Value::fromText(text);
    }
    // Leaves the switch for the throw below, which names the parameter and the type.
    case VariantType::Boolean:
        break;
    }
    throw DataError(QStringLiteral("Parameter '%1': a value of type (%2) cannot be bound")
                            .arg(m_name, Variant::typeName(m_value.type())));
}

} // namespace talqo::data
