#pragma once

#include "ReportFont.h"
#include "ReportPage.h"
#include "Variant.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace talqo::report {

// One thing a band prints, placed in millimetres from the band's top-left corner.
//
// Labels, data texts, sums, variables, system date and page number are one-line texts; a memo
// wraps at words and, when it stretches, makes its band taller; lines and bars are drawn. Sums,
// weighted averages and variables keep their value while the report generates: a sum adds its
// field on every row and restarts where the group of its band starts (a sum outside group bands
// covers the whole report); a weighted average does the same with its field weighted by another
// column (a price by the weight it was paid for); a variable holds what a before-print handler
// gave it. A drawing is a picture made of the engine's own drawing commands (a chart), placed
// as they are, so that every device shows the same picture; a handler gives it its commands.
class ReportItem
{
public:
    enum class Kind {
        Label,
        DataText,
        Sum,
        WeightedAverage,
        Variable,
        Memo,
        Line,
        Bar,
        SystemDate,
        PageNumber,
        Drawing
    };

    ReportItem(Kind kind, const QString &name, QRectF geometry)
        : m_kind(kind), m_name(name), m_geometry(geometry)
    {
    }

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QRectF &geometry() const { return m_geometry; }
    void setGeometry(QRectF geometry) { m_geometry = geometry; }

    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Label and memo text; what a handler changes at run time.
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // The result column read by data texts, sums, weighted averages and memos.
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    // Weighted average: the column whose values weigh the field's.
    const QString &weightFieldName() const { return m_weightFieldName; }
    void setWeightFieldName(const QString &name) { m_weightFieldName = name; }
    // A formatFloat mask for numbers ("#,0.000;-#,0.000"); empty for the field's own display.
    const QString &mask() const { return m_mask; }
    void setMask(const QString &mask) { m_mask = mask; }

    // The width follows the text (a right-aligned text keeps its right edge).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Memo: the band grows to show every line.
    bool stretches() const { return m_stretches; }
    void setStretches(bool stretches) { m_stretches = stretches; }

    // Lines and bars.
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double mm) { m_penWidth = mm; }
    const QColor &fillColor() const { return m_fill; }
    void setFillColor(const QColor &color) { m_fill = color; }
    const QColor &borderColor() const { return m_border; }
    void setBorderColor(const QColor &color) { m_border = color; }

    // Sum: the running total; Weighted average: the running total of value × weight, and the
    // weights' own in weightSum(); Variable: the value set by a handler.
    double sum() const { return m_sum; }
    double weightSum() const { return m_weightSum; }
    void resetSum()
    {
        m_sum = 0;
        m_weightSum = 0;
    }
    void addToSum(double value) { m_sum += value; }
    void addWeighted(double value, double weight)
    {
        m_sum += value * weight;
        m_weightSum += weight;
    }
    const data::Variant &value() const { return m_value; }
    void setValue(const data::Variant &value) { m_value = value; }

    // Drawing: its commands, in mm from the item's top-left corner.
    const std::vector<DrawCommand> &drawing() const { return m_drawing; }
    void setDrawing(std::vector<DrawCommand> commands) { m_drawing = std::move(commands); }

private:
    Kind m_kind;
    QString m_name;
    QRectF m_geometry;
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QString m_text;
    QString m_fieldName;
    QString m_weightFieldName;
    QString m_mask;
    bool m_autoSize = false;
    bool m_visible = true;
    bool m_stretches = true;
    double m_penWidth = 0.2;
    QColor m_fill;
    QColor m_border;
    double m_sum = 0;
    double m_weightSum = 0;
    data::Variant m_value;
    std::vector<DrawCommand> m_drawing;
};

} // namespace talqo::report
