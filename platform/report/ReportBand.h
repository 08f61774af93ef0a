#pragma once

#include "ReportItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace talqo::report {

class ReportGroup;

// A horizontal strip of a report printed once per occasion: at the top or bottom of each page, for
// each row (detail), at the end (summary) or where a group starts or ends. Height in millimetres;
// a band stretches downwards when a stretching memo needs more room. The band owns its items.
class ReportBand
{
public:
    enum class Kind { PageHeader, PageFooter, Detail, Summary, GroupHeader, GroupFooter };

    ReportBand(Kind kind, const QString &name, ReportGroup *group = nullptr)
        : m_kind(kind), m_name(name), m_group(group)
    {
    }
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // The group of a group header or footer; none for the other bands.
    ReportGroup *group() const { return m_group; }

    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    // A hidden band takes no room; its items still total (sums run on every row).
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // The band is never the last thing on a page: it moves to the next page with the band after
    // it (on by default for group headers, so a heading never stands alone at a page's foot).
    bool keepWithNext() const { return m_keepWithNext; }
    void setKeepWithNext(bool keep) { m_keepWithNext = keep; }

    // Runs each time the band is about to print, before its items are read: it may change texts,
    // variables and the band's visibility.
    using BeforePrint = std::function<void(ReportBand &)>;
    void setBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    ReportItem *findItem(const QString &name) const;

    // Items at a place in mm from the band's top-left corner (the report's left margin).
    ReportItem &addLabel(const QString &name, const QString &text, QRectF geometry,
                         const ReportFont &font, Qt::Alignment alignment = Qt::AlignLeft);
    ReportItem &addDataText(const QString &name, const QString &field, QRectF geometry,
                            const ReportFont &font, Qt::Alignment alignment = Qt::AlignLeft,
                            const QString &mask = QString());
    ReportItem &addSum(const QString &name, const QString &field, QRectF geometry,
                       const ReportFont &font, Qt::Alignment alignment, const QString &mask);
    // The average of `field` weighted by `weightField` over the rows the band's sums cover:
    // sum of field × weight over sum of weight, counting the rows where both are numbers; blank
    // while the weights add up to zero.
    ReportItem &addWeightedAverage(const QString &name, const QString &field,
                                   const QString &weightField, QRectF geometry,
                                   const ReportFont &font, Qt::Alignment alignment,
                                   const QString &mask);
    ReportItem &addVariable(const QString &name, QRectF geometry, const ReportFont &font,
                            Qt::Alignment alignment, const QString &mask);
    // A memo shows its text, or the field's when `field` is given.
    ReportItem &addMemo(const QString &name, const QString &field, QRectF geometry,
                        const ReportFont &font);
    // A horizontal line along the geometry's top edge (vertical with zero width).
    ReportItem &addLine(const QString &name, QRectF geometry, double penWidth = 0.2);
    // A filled rectangle; an invalid fill or border colour leaves that part out.
    ReportItem &addBar(const QString &name, QRectF geometry, const QColor &fill,
                       const QColor &border = QColor());
    // A picture of drawing commands that a handler gives it (ReportItem::setDrawing).
    ReportItem &addDrawing(const QString &name, QRectF geometry);
    ReportItem &addSystemDate(const QString &name, QRectF geometry, const ReportFont &font,
                              Qt::Alignment alignment = Qt::AlignLeft);
    ReportItem &addPageNumber(const QString &name, QRectF geometry, const ReportFont &font,
                              Qt::Alignment alignment = Qt::AlignRight);

private:
    ReportItem &add(ReportItem::Kind kind, const QString &name, QRectF geometry);

    Kind m_kind;
    QString m_name;
    ReportGroup *m_group;
    double m_height = 0;
    bool m_visible = true;
    bool m_keepWithNext = false;
    BeforePrint m_beforePrint;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

} // namespace talqo::report
