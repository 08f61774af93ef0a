#include "ReportBand.h"

namespace talqo::report {

ReportItem *ReportBand::findItem(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

ReportItem &ReportBand::add(ReportItem::Kind kind, const QString &name, QRectF geometry)
{
    m_items.push_back(std::make_unique<ReportItem>(kind, name, geometry));
    return *m_items.back();
}

ReportItem &ReportBand::addLabel(const QString &name, const QString &text, QRectF geometry,
                                 const ReportFont &font, Qt::Alignment alignment)
{
    ReportItem &item = add(ReportItem::Kind::Label, name, geometry);
    item.setText(text);
    item.setFont(font);
    item.setAlignment(alignment);
    return item;
}

ReportItem &ReportBand::addDataText(const QString &name, const QString &field, QRectF geometry,
                                    const ReportFont &font, Qt::Alignment alignment,
                                    const QString &mask)
{
    ReportItem &item = add(ReportItem::Kind::DataText, name, geometry);
    item.setFieldName(field);
    item.setFont(font);
    item.setAlignment(alignment);
    item.setMask(mask);
    return item;
}

ReportItem &ReportBand::addSum(const QString &name, const QString &field, QRectF geometry,
                               const ReportFont &font, Qt::Alignment alignment, const QString &mask)
{
    ReportItem &item = add(ReportItem::Kind::Sum, name, geometry);
    item.setFieldName(field);
    item.setFont(font);
    item.setAlignment(alignment);
    item.setMask(mask);
    return item;
}

ReportItem &ReportBand::addWeightedAverage(const QString &name, const QString &field,
                                           const QString &weightField, QRectF geometry,
                                           const ReportFont &font, Qt::Alignment alignment,
                                           const QString &mask)
{
    ReportItem &item = add(ReportItem::Kind::WeightedAverage, name, geometry);
    item.setFieldName(field);
    item.setWeightFieldName(weightField);
    item.setFont(font);
    item.setAlignment(alignment);
    item.setMask(mask);
    return item;
}

ReportItem &ReportBand::addVariable(const QString &name, QRectF geometry, const ReportFont &font,
                                    Qt::Alignment alignment, const QString &mask)
{
    ReportItem &item = add(ReportItem::Kind::Variable, name, geometry);
    item.setFont(font);
    item.setAlignment(alignment);
    item.setMask(mask);
    return item;
}

ReportItem &ReportBand::addMemo(const QString &name, const QString &field, QRectF geometry,
                                const ReportFont &font)
{
    ReportItem &item = add(ReportItem::Kind::Memo, name, geometry);
    item.setFieldName(field);
    item.setFont(font);
    return item;
}

ReportItem &ReportBand::addLine(const QString &name, QRectF geometry, double penWidth)
{
    ReportItem &item = add(ReportItem::Kind::Line, name, geometry);
    item.setPenWidth(penWidth);
    item.setBorderColor(Qt::black);
    return item;
}

ReportItem &ReportBand::addBar(const QString &name, QRectF geometry, const QColor &fill,
                               const QColor &border)
{
    ReportItem &item = add(ReportItem::Kind::Bar, name, geometry);
    item.setFillColor(fill);
    item.setBorderColor(border);
    return item;
}

ReportItem &ReportBand::addDrawing(const QString &name, QRectF geometry)
{
    return add(ReportItem::Kind::Drawing, name, geometry);
}

ReportItem &ReportBand::addSystemDate(const QString &name, QRectF geometry, const ReportFont &font,
                                      Qt::Alignment alignment)
{
    ReportItem &item = add(ReportItem::Kind::SystemDate, name, geometry);
    item.setFont(font);
    item.setAlignment(alignment);
    return item;
}

ReportItem &ReportBand::addPageNumber(const QString &name, QRectF geometry, const ReportFont &font,
                                      Qt::Alignment alignment)
{
    ReportItem &item = add(ReportItem::Kind::PageNumber, name, geometry);
    item.setFont(font);
    item.setAlignment(alignment);
    return item;
}

} // namespace talqo::report
