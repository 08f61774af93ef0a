/*
 * Connects a DataGridView to a query through a DataSource and manages its columns. Each time the
 * query opens, followFields fits the automatic columns to its fields and applyColumnLayout sizes
 * them. setFixedColumns ends that mode for good, and from then on bindColumn decides what a column
 * shows. Clicks leave as signals, and the painter hook can recolour cells, both on screen and in
 * cellStyle.
 */
#include "LookupGrid.h"

#include "DataGridView.h"
#include "DataSource.h"
#include "GridColumn.h"
#include "GridHeaderView.h"
#include "GridTreeView.h"

#include <QVBoxLayout>

namespace talqo::lookup {

LookupGrid::LookupGrid(QWidget *parent)
    : QWidget(parent), m_grid(new ui::DataGridView(this)), m_source(new data::DataSource(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Focus given to this widget goes to the rows' view, which takes the keys.
    setFocusProxy(m_grid->treeView());
    m_grid->setDataSource(m_source);
    m_grid->setColumnAutoWidth(true);
    // The tree view makes its header's titles unclickable while it does not sort; here a click on
    // a title orders the rows.
    m_grid->header()->setSectionsClickable(true);

    connect(m_grid, &ui::DataGridView::titleClicked, this, [this](ui::GridColumn *column) {
        emit titleClicked(column->index(), columnField(column->index()));
    });
    connect(m_grid, &ui::DataGridView::doubleClicked, this, &LookupGrid::doubleClicked);
    m_grid->setCustomDrawCell([this](ui::GridCellStyle &cell) {
        // The painter is looked up at each cell, so it may be set or replaced after construction.
        // It works on a copy, of which only the two colours are taken back.
        if (!m_painter)
            return;
        CellStyle style;
        style.row = cell.row;
        style.column = cell.column ? cell.column->index() : -1;
        style.focused = cell.focused;
        style.text = cell.textColor;
        style.background = cell.backgroundColor;
        m_painter(style);
        cell.textColor = style.text;
        cell.backgroundColor = style.background;
    });
}

LookupGrid::~LookupGrid() = default;

void LookupGrid::setQuery(data::Query *query)
{
    // Without this the earlier query's opened signal would go on reshaping the columns.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_source->setDataSet(query);
    // Before the query's after-open handler, so that it sees this open's columns.
    if (query)
        connect(query, &data::Query::opened, this, [this] { followFields(); });
    // Covers a query that is already open and will not signal opened now.
    followFields();
}

void LookupGrid::setFixedColumns(const QStringList &names)
{
    m_automatic = false;
    // Existing columns are hidden, not removed, so they still count in columnCount() and keep
    // their positions.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->column(c)->setVisible(false);
    for (const QString &name : names) {
        ui::GridColumn *column = m_grid->addColumn(name);
        column->setFieldName(QString());
    }
    applyColumnLayout();
}

int LookupGrid::columnCount() const
{
    return m_grid->columnCount();
}

void LookupGrid::bindColumn(int column, const QString &fieldName)
{
    m_grid->column(column)->setFieldName(fieldName);
}

QString LookupGrid::columnField(int column) const
{
    const ui::GridColumn *c = m_grid->column(column);
    if (!c)
        return QString();
    // The name of the field actually found comes first; the bound name serves while there is no
    // field.
    if (const data::Field *field = c->field())
        return field->name();
    return c->fieldName();
}

void LookupGrid::setColumnVisible(int column, bool visible)
{
    m_grid->column(column)->setVisible(visible);
}

bool LookupGrid::isColumnVisible(int column) const
{
    return m_grid->column(column)->isVisible();
}

void LookupGrid::setColumnCaption(int column, const QString &caption)
{
    m_grid->column(column)->setCaption(caption);
}

QString LookupGrid::columnCaption(int column) const
{
    return m_grid->column(column)->caption();
}

void LookupGrid::setColumnWidth(int column, int width)
{
    m_grid->column(column)->setWidth(width);
}

int LookupGrid::columnWidth(int column) const
{
    // The width on screen now, which stretching can make different from the one given to
    // setColumnWidth. Qt reports 0 for a hidden section.
    return m_grid->header()->sectionSize(column);
}

void LookupGrid::setColumnMinWidth(int column, int width)
{
    m_grid->column(column)->setMinWidth(width);
}

void LookupGrid::setCheckColumn(int column, const QString &checkedValue,
                                const QString &uncheckedValue)
{
    ui::GridColumn *c = m_grid->column(column);
    c->setCheckBox(true, checkedValue, uncheckedValue);
    c->setEditable(true);
}

bool LookupGrid::isChecked(int row, int column) const
{
    const ui::GridColumn *c = m_grid->column(column);
    // Compared as exact text: with a checked value of "1", a cell holding "01" is not checked.
    // Anything but the checked value counts as unchecked, not just the unchecked value.
    return c && m_grid->value(row, c).toString() == c->checkedValue();
}

QString LookupGrid::displayText(int row, int column) const
{
    return m_grid->displayText(row, m_grid->column(column));
}

void LookupGrid::setStretchColumns(bool stretch)
{
    m_stretch = stretch;
    applyColumnLayout();
}

void LookupGrid::setTitlesBold(bool bold)
{
    QFont font = m_grid->header()->font();
    font.setBold(bold);
    m_grid->header()->setFont(font);
}

void LookupGrid::setTitleAlignment(Qt::Alignment alignment)
{
    // Reaches only the columns that exist now; those followFields adds later are not aligned by
    // this call.
    for (ui::GridColumn *column : m_grid->columns())
        column->setHeaderAlignment(alignment);
}

LookupGrid::CellStyle LookupGrid::cellStyle(int row, int column) const
{
    CellStyle style;
    style.row = row;
    style.column = column;
    // The test for row >= 0 keeps a row of -1 from matching a grid that has no focused row.
    style.focused = row >= 0 && row == m_grid->focusedRow();
    const QPalette &palette = m_grid->treeView()->palette();
    style.text = palette.color(style.focused ? QPalette::HighlightedText : QPalette::Text);
    if (style.focused)
        style.background = palette.color(QPalette::Highlight);
    if (m_painter)
        m_painter(style);
    return style;
}

int LookupGrid::displayRowCount() const
{
    return int(m_grid->displayedRows().size());
}

int LookupGrid::queryRowAt(int displayRow) const
{
    // With rows 4, 0, 2 displayed, position 1 gives 0 and position 3 gives -1, as does any
    // position out of range.
    return m_grid->displayedRows().value(displayRow, -1);
}

QAbstractItemView *LookupGrid::view() const
{
    return m_grid->treeView();
}

QHeaderView *LookupGrid::titles() const
{
    return m_grid->header();
}

QRect LookupGrid::cellRect(int row, int column) const
{
    // In the coordinates of the view's viewport, not of this widget.
    return m_grid->treeView()->visualRect(m_grid->indexOfRow(row, column));
}

QPoint LookupGrid::titlePosition(int column) const
{
    // Below the band row, where the column's own caption is.
    const ui::GridHeaderView *header = m_grid->header();
    // The middle of the title: a section at 100 that is 80 wide gives x 140, and a band of 20 in a
    // header of 44 gives y 32.
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  (header->bandHeight() + header->height()) / 2);
}

void LookupGrid::followFields()
{
    // A closed query leaves the columns as the last open made them.
    if (!m_automatic || !m_query || !m_query->isActive())
        return;
    // One column per field, bound by position; columns left over from a wider statement are
    // hidden, and every column in use is shown again.
    const int fields = m_query->fieldCount();
    // Columns only grow in number: going from 3 fields to 5 adds Column4 and Column5, and a later
    // statement with 2 fields hides the last three for reuse.
    while (m_grid->columnCount() < fields) {
        ui::GridColumn *column
                = m_grid->addColumn(QStringLiteral("Column%1").arg(m_grid->columnCount() + 1));
        column->setFieldIndex(column->index());
    }
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->column(c)->setVisible(c < fields);
    applyColumnLayout();
}

void LookupGrid::applyColumnLayout()
{
    m_grid->setColumnAutoWidth(m_stretch);
    // Fitting to content needs an open query. With fixed columns an opening does not lead here,
    // because followFields returns first; there only setFixedColumns and setStretchColumns apply
    // the layout.
    if (!m_stretch && m_query && m_query->isActive())
        m_grid->applyBestFit();
}

} // namespace talqo::lookup
