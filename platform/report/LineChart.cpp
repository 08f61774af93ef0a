#include "LineChart.h"

#include "FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace talqo::report {

namespace {

constexpr QRgb Grey = 0xffc0c0c0;
constexpr QRgb Black = 0xff000000;
constexpr double LeftAxis = 14; // mm for the value labels
constexpr double TitleHeight = 6;
constexpr double CategoryHeight = 5;
constexpr double LegendLine = 4.2;
constexpr double Marker = 1.2;
constexpr double Dash = 1.6;
constexpr double Gap = 1.0;

DrawCommand text(const QString &value, QRectF box, const std::shared_ptr<const ReportFont> &font,
                 Qt::Alignment alignment)
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.rect = box;
    command.text = value;
    command.font = font;
    command.alignment = alignment;
    return command;
}

DrawCommand line(QPointF from, QPointF to, QRgb pen, double width)
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::Line;
    command.rect = QRectF(from, to); // from top-left to bottom-right, whatever the direction
    command.pen = pen;
    command.penWidth = width;
    return command;
}

DrawCommand rect(QRectF area, QRgb fill, QRgb pen)
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::Rect;
    command.rect = area;
    command.fill = fill;
    command.pen = pen;
    return command;
}

// A dashed segment as short solid pieces: every device draws plain lines.
void dashed(std::vector<DrawCommand> &out, QPointF from, QPointF to, QRgb pen, double width)
{
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (length <= 0)
        return;
    const QPointF unit = (to - from) / length;
    for (double at = 0; at < length; at += Dash + Gap)
        out.push_back(
                line(from + unit * at, from + unit * std::min(at + Dash, length), pen, width));
}

// A round step for a span: 1, 2 or 5 times a power of ten, about five steps in all.
double niceStep(double span)
{
    const double raw = span / 5;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * power)
            return factor * power;
    }
    return 10 * power;
}

} // namespace

LineChart::Axis LineChart::valueAxis() const
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const Series &s : m_series) {
        for (const double v : s.values) {
            if (std::isnan(v))
                continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (!std::isfinite(low))
        return {};
    if (high - low < 1) {
        low -= 5;
        high += 5;
    }
    Axis axis;
    axis.step = niceStep(high - low);
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    if (axis.high - high < axis.step / 4)
        axis.high += axis.step;
    if (low - axis.low < axis.step / 4)
        axis.low -= axis.step;
    return axis;
}

std::vector<DrawCommand> LineChart::draw(QSizeF size) const
{
    std::vector<DrawCommand> out;
    const auto titleFont = std::make_shared<const ReportFont>(ReportFont::arial(9, true));
    const auto labelFont = std::make_shared<const ReportFont>(ReportFont::arial(7));

    const int legendRows = int(m_series.size() + 1) / 2;
    const double legendHeight = legendRows * LegendLine + 1;
    const QRectF plot(LeftAxis, TitleHeight, size.width() - LeftAxis - 2,
                      size.height() - TitleHeight - CategoryHeight - legendHeight);
    if (!m_title.isEmpty())
        out.push_back(text(m_title, {0, 0, size.width(), TitleHeight - 1}, titleFont,
                           Qt::AlignHCenter | Qt::AlignTop));

    const Axis axis = valueAxis();
    const auto yOf = [&](double v) {
        return plot.bottom() - (v - axis.low) / (axis.high - axis.low) * plot.height();
    };
    for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step) {
        const double y = yOf(v);
        out.push_back(line({plot.left(), y}, {plot.right(), y}, Grey, 0.1));
        out.push_back(text(data::formatFloat(QStringLiteral("0.##"), v) + m_unit,
                           {0, y - 1.75, LeftAxis - 1.5, 3.5}, labelFont,
                           Qt::AlignRight | Qt::AlignVCenter));
    }
    out.push_back(rect(plot, 0, Black));

    const int count = int(m_categories.size());
    const double slot = count > 0 ? plot.width() / count : plot.width();
    const auto xOf = [&](int i) { return plot.left() + slot * (i + 0.5); };
    // Labels of every category while they fit, else of every n-th.
    const int every = std::max(1, int(std::ceil(count * 11.0 / plot.width())));
    for (int i = 0; i < count; i += every)
        out.push_back(text(m_categories[i], {xOf(i) - 8, plot.bottom() + 1, 16, 3.5}, labelFont,
                           Qt::AlignHCenter | Qt::AlignTop));

    bool anyValue = false;
    for (const Series &s : m_series) {
        const QRgb pen = s.color.rgba();
        std::optional<QPointF> previous;
        for (int i = 0; i < count && i < int(s.values.size()); ++i) {
            if (std::isnan(s.values[size_t(i)])) {
                previous.reset();
                continue;
            }
            anyValue = true;
            const QPointF point(xOf(i), yOf(s.values[size_t(i)]));
            if (previous) {
                if (s.dashed)
                    dashed(out, *previous, point, pen, 0.3);
                else
                    out.push_back(line(*previous, point, pen, 0.4));
            }
            if (!s.dashed)
                out.push_back(rect({point.x() - Marker / 2, point.y() - Marker / 2, Marker, Marker},
                                   pen, 0));
            else if (count == 1)
                dashed(out, {point.x() - slot / 4, point.y()}, {point.x() + slot / 4, point.y()},
                       pen, 0.3);
            previous = point;
        }
    }
    if (!anyValue && !m_emptyText.isEmpty())
        out.push_back(text(m_emptyText, plot, labelFont, Qt::AlignCenter));

    // The legend: two series a row, a sample of each line and its name.
    const double legendTop = plot.bottom() + CategoryHeight;
    const double half = (size.width() - LeftAxis) / 2;
    for (size_t i = 0; i < m_series.size(); ++i) {
        const Series &s = m_series[i];
        const double x = LeftAxis + (i % 2) * half;
        const double y = legendTop + double(i / 2) * LegendLine + LegendLine / 2;
        if (s.dashed)
            dashed(out, {x, y}, {x + 8, y}, s.color.rgba(), 0.3);
        else
            out.push_back(line({x, y}, {x + 8, y}, s.color.rgba(), 0.4));
        out.push_back(text(s.name, {x + 10, y - 1.75, half - 12, 3.5}, labelFont,
                           Qt::AlignLeft | Qt::AlignVCenter));
    }
    return out;
}

} // namespace talqo::report
