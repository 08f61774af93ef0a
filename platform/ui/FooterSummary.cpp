/*
 * Computes one total over the rows of a query's in-memory result and writes it as text.
 * text(query, fieldIndex) runs compute() and passes the number to text(value), which applies the
 * format. A ratio takes another path through compute(): it looks up its own two columns by name,
 * sums each and divides in ratioOf(). NaN carries "no ratio" from there to the text, so that it
 * stays distinct from a real 0.
 */
#include "FooterSummary.h"

#include "Field.h"
#include "FormatFloat.h"
#include "Query.h"
#include "ResultSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talqo::ui {

namespace {

// The non-null numbers of a column summed; 0 for a column without numbers.
double columnSum(const data::Query &query, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= query.fieldCount())
        return 0.0;
    const data::ResultSet &result = *query.result();
    double sum = 0.0;
    for (int r = 0; r < query.recordCount(); ++r) {
        const data::Variant v = result.value(r, fieldIndex);
        if (!v.isNull() && v.isNumeric())
            sum += v.toDouble();
    }
    return sum;
}

int fieldIndexOf(const data::Query &query, const QString &name)
{
    // A name the query does not have gives -1, which columnSum() turns into a sum of 0; as a
    // denominator that makes the ratio NaN.
    const data::Field *field = query.findField(name);
    return field ? field->index() : -1;
}

} // namespace

FooterSummary FooterSummary::ratio(const QString &numerator, const QString &denominator,
                                   double factor, const QString &format)
{
    FooterSummary summary(Kind::Ratio, format);
    summary.m_numerator = numerator;
    summary.m_denominator = denominator;
    summary.m_factor = factor;
    return summary;
}

double FooterSummary::ratioOf(double numeratorSum, double denominatorSum) const
{
    if (denominatorSum == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Sums of 45 and 60 with a factor of 100 give 75.
    return numeratorSum / denominatorSum * m_factor;
}

double FooterSummary::compute(const data::Query *query, int fieldIndex) const
{
    if (!query || !query->isActive() || m_kind == Kind::None)
        return 0.0;
    const int rows = query->recordCount();
    // Count and Ratio are settled before the field index is checked, because neither reads the
    // column's own field; they also work for a column bound to none.
    if (m_kind == Kind::Count)
        return rows;
    if (m_kind == Kind::Ratio)
        return ratioOf(columnSum(*query, fieldIndexOf(*query, m_numerator)),
                       columnSum(*query, fieldIndexOf(*query, m_denominator)));
    if (fieldIndex < 0 || fieldIndex >= query->fieldCount())
        return 0.0;

    // Read straight from the result's columns: only numbers count, nulls and texts do not.
    const data::ResultSet &result = *query->result();
    const data::FieldType type = result.type(fieldIndex);
    if (type != data::FieldType::Float && type != data::FieldType::Integer)
        return 0.0; // no number in the column
    double sum = 0.0;
    double min = 0.0;
    double max = 0.0;
    int numbers = 0;
    for (int r = 0; r < rows; ++r) {
        if (result.isNull(r, fieldIndex))
            continue;
        const double v = type == data::FieldType::Float ? result.number(r, fieldIndex)
                                                        : result.value(r, fieldIndex).toDouble();
        // The first number replaces the initial 0. Otherwise 5 and 8 would give a minimum of 0,
        // and a column of negative numbers a maximum of 0.
        min = numbers == 0 ? v : std::min(min, v);
        max = numbers == 0 ? v : std::max(max, v);
        sum += v;
        ++numbers;
    }
    switch (m_kind) {
    case Kind::Sum: return sum;
    case Kind::Min: return min;
    case Kind::Max: return max;
    // The divisor is the count of non-null values, not of rows: 10, null and 20 average to 30 / 2
    // = 15.
    case Kind::Average: return numbers == 0 ? 0.0 : sum / numbers;
    default: return 0.0;
    }
}

QString FooterSummary::text(double value) const
{
    if (std::isnan(value))
        return QString();
    return data::formatFloat(m_format, value);
}

QString FooterSummary::text(const data::Query *query, int fieldIndex) const
{
    return m_kind == Kind::None ? QString() : text(compute(query, fieldIndex));
}

} // namespace talqo::ui
