/*
 * Keeps the settings of one grid column and passes each change to the part of the view it affects.
 * Field, caption, alignment, editing and check-box settings sit in one binding that
 * bindingChanged() hands whole to the table model; width and visibility go to the column layout,
 * and group index, band and summary to their own notifications.
 */
#include "GridColumn.h"

#include "DataGridView.h"
#include "GridBand.h"
#include "Query.h"

namespace talqo::ui {

GridColumn::GridColumn(DataGridView *view, int index, const QString &name)
    : QObject(view), m_view(view), m_index(index)
{
    setObjectName(name);
}

void GridColumn::bindingChanged()
{
    m_view->tableModel()->setColumn(m_index, m_binding);
    // A new binding can change the field being summed, so the footer is told as well.
    m_view->footerChanged();
}

QString GridColumn::caption() const
{
    // Asked of the model because m_binding.caption stays empty when no caption was given.
    return m_view->tableModel()->headerData(m_index, Qt::Horizontal).toString();
}

void GridColumn::setCaption(const QString &caption)
{
    m_binding.caption = caption;
    bindingChanged();
}

void GridColumn::setFieldName(const QString &name)
{
    m_binding.fieldName = name;
    // The position is reset here, and the name cleared in setFieldIndex(), so that only the
    // binding set last is in force.
    m_binding.fieldIndex = -1;
    bindingChanged();
}

void GridColumn::setFieldIndex(int index)
{
    m_binding.fieldName.clear();
    m_binding.fieldIndex = index;
    bindingChanged();
}

data::Field *GridColumn::field() const
{
    // The model resolves the name or position; the query is touched only when that gives an index
    // of 0 or more.
    const int index = m_view->tableModel()->fieldIndexOf(m_index);
    return index < 0 ? nullptr : m_view->query()->field(index);
}

void GridColumn::setWidth(int width)
{
    m_width = width;
    m_view->columnLayoutChanged();
}

void GridColumn::setMinWidth(int width)
{
    m_minWidth = width;
    m_view->columnLayoutChanged();
}

void GridColumn::setHeaderAlignment(Qt::Alignment alignment)
{
    m_binding.headerAlignment = alignment;
    bindingChanged();
}

void GridColumn::setEditable(bool editable)
{
    m_binding.editable = editable;
    bindingChanged();
}

void GridColumn::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_view->columnLayoutChanged();
}

void GridColumn::setGroupIndex(int index)
{
    // Every negative index becomes -1, so passing -5 to an ungrouped column counts as no change
    // and does not regroup the view.
    index = qMax(-1, index);
    if (index == m_groupIndex)
        return;
    m_groupIndex = index;
    m_view->groupingChanged();
}

void GridColumn::setBand(GridBand *band)
{
    m_band = band;
    m_view->bandsChanged();
}

void GridColumn::setCheckBox(bool on, const QString &checked, const QString &unchecked)
{
    m_binding.checkBox = on;
    m_binding.checkedValue = checked;
    m_binding.uncheckedValue = unchecked;
    bindingChanged();
}

void GridColumn::setFooterSummary(FooterSummary::Kind kind, const QString &format)
{
    setFooterSummary(FooterSummary(kind, format));
}

void GridColumn::setFooterSummary(const FooterSummary &summary)
{
    m_footer = summary;
    m_view->footerChanged();
}

} // namespace talqo::ui
