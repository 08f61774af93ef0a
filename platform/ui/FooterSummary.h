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
    enum class Kind { None, Sum, Count, Min, Max, Average };

    FooterSummary() = default;
    FooterSummary(Kind kind, const QString &format) : m_kind(kind), m_format(format) { }

    Kind kind() const { return m_kind; }
    const QString &format() const { return m_format; }
    bool isNone() const { return m_kind == Kind::None; }

    // The summary over every row of the query: Count counts the rows; Sum, Min, Max and Average
    // take the column's non-null numbers. No rows (or a closed query, or no field) gives 0.
    double compute(const data::Query *query, int fieldIndex) const;
    // The value written with the format (a formatFloat mask: "##,###,##0.000", "Total:,0", "0");
    // an empty format writes the number as FloatToStr does.
    QString text(double value) const;
    // compute() then text(); empty for Kind::None.
    QString text(const data::Query *query, int fieldIndex) const;

private:
    Kind m_kind = Kind::None;
    QString m_format;
};

} // namespace talqo::ui
