#pragma once

#include <QString>

namespace talqo::data {
class Query;
}

namespace talqo::ui {

// A footer summary of one query column: what it computes and how its result is written.
// Apart from any widget, so that totals are checked without a grid.
class FooterSummary
{
public:
    enum class Kind { None, Sum, Count, Min, Max, Average, Ratio };

    FooterSummary() = default;
    FooterSummary(Kind kind, const QString &format) : m_kind(kind), m_format(format) { }
    // Ratio: the sum of one column over the sum of another, times `factor` (a yield in percent of
    // what went in); empty while the denominator adds up to zero. It reads those two columns, not
    // its own.
    static FooterSummary ratio(const QString &numerator, const QString &denominator,
                               double factor, const QString &format);

    Kind kind() const { return m_kind; }
    const QString &format() const { return m_format; }
    bool isNone() const { return m_kind == Kind::None; }
    const QString &numerator() const { return m_numerator; }
    const QString &denominator() const { return m_denominator; }
    double factor() const { return m_factor; }
    // A ratio of two sums: numerator / denominator × factor; NaN for a zero denominator.
    double ratioOf(double numeratorSum, double denominatorSum) const;

    // The summary over every row of the query: Count counts the rows; Sum, Min, Max and Average
    // take the column's non-null numbers; Ratio the sums of its two columns (NaN when the
    // denominator's is zero). No rows (or a closed query, or no field) gives 0.
    double compute(const data::Query *query, int fieldIndex) const;
    // The value written with the format (a formatFloat mask: "##,###,##0.000", "Total:,0", "0");
    // an empty format writes the number as FloatToStr does; NaN (a ratio over nothing) writes
    // nothing.
    QString text(double value) const;
    // compute() then text(); empty for Kind::None.
    QString text(const data::Query *query, int fieldIndex) const;

private:
    Kind m_kind = Kind::None;
    QString m_format;
    QString m_numerator;
    QString m_denominator;
    double m_factor = 1;
};

} // namespace talqo::ui
