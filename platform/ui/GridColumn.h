#pragma once

#include "FooterSummary.h"
#include "GridBand.h"
#include "QueryTableModel.h"

#include <QObject>
#include <QPointer>

namespace talqo::data {
class Field;
}

namespace talqo::ui {

class DataGridView;
class GridBand;

// A column of a grid view, named as the window names it (its object name). It reads one query
// field, by name or by position, and carries its caption, width, header alignment, editing,
// visibility, grouping, band, check-box look and footer summary. Every change shows at once.
class GridColumn : public QObject
{
    Q_OBJECT
public:
    DataGridView *view() const { return m_view; }
    // The column's position in its view.
    int index() const { return m_index; }
    QString name() const { return objectName(); }

    // The caption given, or the field's name when none was given.
    QString caption() const;
    void setCaption(const QString &caption);

    const QString &fieldName() const { return m_binding.fieldName; }
    // Binds by name (case does not matter); an empty name unbinds.
    void setFieldName(const QString &name);
    int fieldIndex() const { return m_binding.fieldIndex; }
    // Binds by position in the statement's columns; the name binding is dropped.
    void setFieldIndex(int index);
    // The field the column reads in the open query; nullptr when it reads none.
    data::Field *field() const;

    int width() const { return m_width; }
    void setWidth(int width);
    int minWidth() const { return m_minWidth; }
    void setMinWidth(int width);

    Qt::Alignment headerAlignment() const { return m_binding.headerAlignment; }
    void setHeaderAlignment(Qt::Alignment alignment);

    // Read-only unless made editable; edits go to the query's local cache only.
    bool isEditable() const { return m_binding.editable; }
    void setEditable(bool editable);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Position among the view's grouping columns; -1 when the view does not group by it.
    // A grouping column is not shown as a column: its values head the group rows.
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);

    GridBand *band() const { return m_band; }
    void setBand(GridBand *band);

    // Shows the value as a check box, checked when it reads `checked`; a click writes one value
    // or the other into the query's local cache (when the column is editable).
    void setCheckBox(bool on, const QString &checked = QStringLiteral("1"),
                     const QString &unchecked = QStringLiteral("0"));
    bool isCheckBox() const { return m_binding.checkBox; }
    const QString &checkedValue() const { return m_binding.checkedValue; }
    const QString &uncheckedValue() const { return m_binding.uncheckedValue; }

    const FooterSummary &footerSummary() const { return m_footer; }
    void setFooterSummary(FooterSummary::Kind kind, const QString &format = QString());
    void setFooterSummary(const FooterSummary &summary);

private:
    friend class DataGridView;
    GridColumn(DataGridView *view, int index, const QString &name);
    void bindingChanged();

    DataGridView *m_view;
    int m_index;
    QueryTableModel::Column m_binding;
    int m_width = -1;
    int m_minWidth = 0;
    bool m_visible = true;
    int m_groupIndex = -1;
    QPointer<GridBand> m_band;
    FooterSummary m_footer;
};

} // namespace talqo::ui
