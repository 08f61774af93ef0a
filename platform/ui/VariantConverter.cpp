/*
 * Maps values by their type tag in both directions, with text as the fallback. The round trip
 * keeps the value but not always the type: a Currency leaves as a double and returns through
 * fromDouble, a Byte returns through fromInteger.
 */
#include "VariantConverter.h"

#include <QDate>
#include <QDateTime>

namespace talqo::ui {

QVariant VariantConverter::toQt(const data::Variant &value)
{
    switch (value.type()) {
    case data::VariantType::Null: return QVariant();
    case data::VariantType::SmallInt:
    case data::VariantType::Integer:
    case data::VariantType::Byte: return QVariant(value.toInteger());
    case data::VariantType::LargeInt: return QVariant(qlonglong(value.toLargeInt()));
    case data::VariantType::Boolean: return QVariant(value.toBoolean());
    case data::VariantType::Single:
    case data::VariantType::Double:
    case data::VariantType::Currency: return QVariant(value.toDouble());
    case data::VariantType::DateTime: return QVariant(value.toDateTime().toDateTime());
    case data::VariantType::String: break;
    }
    return QVariant(value.toString());
}

data::Variant VariantConverter::fromQt(const QVariant &value)
{
    // A typed but null QVariant, such as a null QString, also ends here, so its type is lost.
    if (!value.isValid() || value.isNull())
        return data::Variant();
    switch (value.metaType().id()) {
    case QMetaType::Bool: return data::Variant::fromBoolean(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar: return data::Variant::fromInteger(value.toInt());
    // Unsigned 32-bit values may exceed a signed int, and the width of long depends on the
    // platform, so these take the 64-bit path.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return data::Variant::fromLargeInt(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return data::Variant::fromDouble(value.toDouble());
    case QMetaType::QDate: return data::Variant::fromDateTime(data::DateTime::fromDate(value.toDate()));
    case QMetaType::QDateTime:
        return data::Variant::fromDateTime(data::DateTime::fromDateTime(value.toDateTime()));
    default: break;
    }
    // A custom type gets its id at run time and cannot be a case label. This test comes before the
    // text fallback, so a wrapped Variant keeps its type.
    if (value.metaType() == QMetaType::fromType<data::Variant>())
        return value.value<data::Variant>();
    return data::Variant::fromString(value.toString());
}

} // namespace talqo::ui
