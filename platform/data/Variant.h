#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "FormatSettings.h"

#include <QMetaType>
#include <QString>
#include <variant>

namespace talqo::data {

enum class VariantType {
    Null,
    SmallInt, // 16-bit integer
    Integer, // 32-bit integer
    Byte,
    Single,
    Double,
    Currency,
    DateTime,
    String,
    Boolean,
    LargeInt, // 64-bit integer
};

// A tagged value as grid cells, fields, parameters and lookup results hand it over.
// Conversions to text, number and date follow the module's FormatSettings; a conversion that
// cannot be made (Null to a number, text that is no number) throws DataError.
class Variant
{
public:
    Variant() = default; // Null

    static Variant fromSmallInt(qint16 v) { return Variant(Storage(v)); }
    static Variant fromInteger(qint32 v) { return Variant(Storage(v)); }
    static Variant fromByte(quint8 v) { return Variant(Storage(v)); }
    static Variant fromSingle(float v) { return Variant(Storage(v)); }
    static Variant fromDouble(double v) { return Variant(Storage(v)); }
    static Variant fromCurrency(Currency v) { return Variant(Storage(v)); }
    static Variant fromDateTime(DateTime v) { return Variant(Storage(v)); }
    static Variant fromString(const QString &v) { return Variant(Storage(v)); }
    static Variant fromBoolean(bool v) { return Variant(Storage(v)); }
    static Variant fromLargeInt(qint64 v) { return Variant(Storage(v)); }

    VariantType type() const { return VariantType(m_value.index()); }
    bool isNull() const { return type() == VariantType::Null; }
    // Integers of any width, byte, single, double and currency.
    bool isNumeric() const;
    static QString typeName(VariantType type);

    // Null gives ''; numbers as FloatToStr writes them (up to 15 significant digits, the
    // settings' decimal separator, no grouping); dates as DateTime::toString; Booleans True/False.
    QString toString(const FormatSettings &settings = FormatSettings::current()) const;
    double toDouble(const FormatSettings &settings = FormatSettings::current()) const;
    // Numbers are rounded half away from zero.
    qint64 toLargeInt(const FormatSettings &settings = FormatSettings::current()) const;
    int toInteger(const FormatSettings &settings = FormatSettings::current()) const;
    DateTime toDateTime(const FormatSettings &settings = FormatSettings::current()) const;
    bool toBoolean() const;

    // Same type and same value.
    bool operator==(const Variant &other) const { return m_value == other.m_value; }

private:
    using Storage = std::variant<std::monostate, qint16, qint32, quint8, float, double, Currency,
                                 DateTime, QString, bool, qint64>;
    explicit Variant(Storage value) : m_value(std::move(value)) { }
    [[noreturn]] void cannotConvert(VariantType to) const;

    Storage m_value;
};

// FloatToStr: general format with `precision` significant digits and the settings' separator.
QString floatToString(double value, int precision = 15,
                      const FormatSettings &settings = FormatSettings::current());
// StrToFloat: an optionally signed decimal number with the settings' decimal separator (no
// grouping), surrounding blanks allowed; nullopt when the text is no number.
std::optional<double> stringToFloat(const QString &text,
                                    const FormatSettings &settings = FormatSettings::current());

} // namespace talqo::data

Q_DECLARE_METATYPE(talqo::data::Variant)
