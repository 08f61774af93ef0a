#pragma once

#include "ReportPage.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace talqo::report {

// A line chart drawn as the report engine's own drawing commands, so that a report, the preview,
// the PDF and a window (DrawingView) show the same picture. Categories along the bottom (days),
// values up the side, one line per series with a square at each value, a legend below.
//
// Layout only: no widget, no data access. The caller gives the categories, the series and the
// size; draw() answers the commands in mm from the chart's top-left corner.
class LineChart
{
public:
    struct Series
    {
        QString name;
        QColor color;
        bool dashed = false; // a reference line (an expectation) rather than a measure
        // One value per category; NaN where the series has none (the line breaks there).
        std::vector<double> values;
    };

    void setTitle(const QString &title) { m_title = title; }
    void setCategories(const QStringList &categories) { m_categories = categories; }
    void addSeries(Series series) { m_series.push_back(std::move(series)); }
    // The value axis's unit, written after each of its labels ("%").
    void setUnit(const QString &unit) { m_unit = unit; }
    // Shown in the plot when no series has a value.
    void setEmptyText(const QString &text) { m_emptyText = text; }

    const std::vector<Series> &series() const { return m_series; }
    const QStringList &categories() const { return m_categories; }

    // The value axis: from `low` to `high` in steps of `step`, round numbers that hold every
    // value with a margin; 0 to 100 in steps of 20 without values.
    struct Axis
    {
        double low = 0;
        double high = 100;
        double step = 20;
    };
    Axis valueAxis() const;

    // The chart in a box of `size` mm.
    std::vector<DrawCommand> draw(QSizeF size) const;

private:
    QString m_title;
    QStringList m_categories;
    std::vector<Series> m_series;
    QString m_unit;
    QString m_emptyText;
};

} // namespace talqo::report
