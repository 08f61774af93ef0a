#include "Variant.h"

#include "DataError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace talqo::data {

namespace {

template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// CurrToStr: the exact amount with up to four decimals.
QString currencyToString(Currency value, const FormatSettings &settings)
{
    const qint64 scaled = value.scaled();
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString out = scaled < 0 ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / 10000);
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += settings.decimalSeparator + fraction;
    return out;
}

} // namespace

QString floatToString(double value, int precision, const FormatSettings &settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");
    // Significant digits and decimal exponent, rounded to `precision` digits.
    const QString e = QString::number(std::fabs(value), 'e', precision - 1);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= precision || std::fabs(value) < 1e-5) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += settings.decimalSeparator + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        out += QLatin1Char('0') + QString(settings.decimalSeparator)
                + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        const int intDigits = exponent + 1;
        if (digits.size() <= intDigits) {
            out += digits + QString(intDigits - digits.size(), QLatin1Char('0'));
        } else {
            out += digits.left(intDigits) + settings.decimalSeparator + digits.mid(intDigits);
        }
    }
    return out;
}

std::optional<double> stringToFloat(const QString &text, const FormatSettings &settings)
{
    const QString sep = QRegularExpression::escape(QString(settings.decimalSeparator));
    const QRegularExpression number(
            QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(sep));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    QString c = trimmed;
    c.replace(settings.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double value = c.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool Variant::isNumeric() const
{
    switch (type()) {
    case VariantType::SmallInt:
    case VariantType::Integer:
    case VariantType::Byte:
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Currency:
    case VariantType::LargeInt:
        return true;
    default:
        return false;
    }
}

QString Variant::typeName(VariantType type)
{
    switch (type) {
    case VariantType::Null:
        return QStringLiteral("Null");
    case VariantType::SmallInt:
        return QStringLiteral("SmallInt");
    case VariantType::Integer:
        return QStringLiteral("Integer");
    case VariantType::Byte:
        return QStringLiteral("Byte");
    case VariantType::Single:
        return QStringLiteral("Single");
    case VariantType::Double:
        return QStringLiteral("Double");
    case VariantType::Currency:
        return QStringLiteral("Currency");
    case VariantType::DateTime:
        return QStringLiteral("Date");
    case VariantType::String:
        return QStringLiteral("String");
    case VariantType::Boolean:
        return QStringLiteral("Boolean");
    case VariantType::LargeInt:
        return QStringLiteral("Int64");
    }
    return QString();
}

void Variant::cannotConvert(VariantType to) const
{
    throw DataError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(typeName(type()), typeName(to)));
}

QString Variant::toString(const FormatSettings &settings) const
{
    return std::visit(
            Overloaded {
                    [](std::monostate) { return QString(); },
                    [&](float v) { return floatToString(double(v), 7, settings); },
                    [&](double v) { return floatToString(v, 15, settings); },
                    [&](Currency v) { return currencyToString(v, settings); },
                    [&](DateTime v) { return v.toString(settings); },
                    [](const QString &v) { return v; },
                    [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
                    [](auto v) { return QString::number(v); },
            },
            m_value);
}

double Variant::toDouble(const FormatSettings &settings) const
{
    return std::visit(
            Overloaded {
                    [&](std::monostate) -> double { cannotConvert(VariantType::Double); },
                    [](Currency v) { return v.toDouble(); },
                    [](DateTime v) { return v.dayCount(); },
                    [&](const QString &v) {
                        const auto parsed = stringToFloat(v, settings);
                        if (!parsed)
                            throw DataError(
                                    QStringLiteral("'%1' is not a valid floating point value")
                                            .arg(v));
                        return *parsed;
                    },
                    [](bool v) { return v ? -1.0 : 0.0; },
                    [](auto v) { return double(v); },
            },
            m_value);
}

qint64 Variant::toLargeInt(const FormatSettings &settings) const
{
    switch (type()) {
    case VariantType::Null:
        cannotConvert(VariantType::LargeInt);
    case VariantType::LargeInt:
        return std::get<qint64>(m_value);
    case VariantType::String: {
        bool ok = false;
        const qint64 v = std::get<QString>(m_value).trimmed().toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    default:
        break;
    }
    return std::llround(toDouble(settings));
}

int Variant::toInteger(const FormatSettings &settings) const
{
    if (isNull())
        cannotConvert(VariantType::Integer);
    const qint64 v = toLargeInt(settings);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw DataError(
                QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                        .arg(typeName(type())));
    return int(v);
}

DateTime Variant::toDateTime(const FormatSettings &settings) const
{
    switch (type()) {
    case VariantType::Null:
        cannotConvert(VariantType::DateTime);
    case VariantType::DateTime:
        return std::get<DateTime>(m_value);
    case VariantType::String: {
        const QString &text = std::get<QString>(m_value);
        const auto parsed = DateTime::fromString(text, settings);
        if (!parsed)
            throw DataError(QStringLiteral("'%1' is not a valid date").arg(text));
        return *parsed;
    }
    default:
        return DateTime(toDouble(settings));
    }
}

bool Variant::toBoolean() const
{
    switch (type()) {
    case VariantType::Null:
        cannotConvert(VariantType::Boolean);
    case VariantType::Boolean:
        return std::get<bool>(m_value);
    case VariantType::String: {
        const QString text = std::get<QString>(m_value).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble() != 0.0;
    }
    default:
        return toDouble() != 0.0;
    }
}

} // namespace talqo::data
