/*
 * Shows a query's rows in a tree with grouping, a banded header and a summary footer, and keeps
 * the focused row and the query's current row in step. Rows pass from QueryTableModel through
 * GroupingProxyModel to the tree, so a query row has to be mapped through both to find its place
 * in the view. Focus moves in either direction under m_syncing, which stops one side's answer from
 * starting the other again. Changes to columns, groups or bands end in a fresh pass over the
 * header's sections, where m_applyingWidths tells the grid's own resizing from the user's.
 */
#include "DataGridView.h"

#include "DataSource.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridDelegate.h"
#include "GridCopy.h"
#include "GridFooter.h"
#include "GridHeaderView.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "Query.h"
#include "QueryTableModel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace talqo::ui {

namespace {
constexpr int DefaultColumnWidth = 80;

// The rows from the top down to an index: orders indexes as the view shows them.
QList<int> displayPath(QModelIndex index)
{
    // Row 2 inside the group at row 1 gives [1, 2]. Lists compare element by element, so it sorts
    // after its group [1] and before the next group [2].
    QList<int> path;
    for (; index.isValid(); index = index.parent())
        path.prepend(index.row());
    return path;
}
} // namespace

DataGridView::DataGridView(QWidget *parent)
    : QFrame(parent),
      m_tree(new GridTreeView(this)),
      m_header(new GridHeaderView(m_tree)),
      m_table(new QueryTableModel(this)),
      m_grouping(new GroupingProxyModel(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The footer asks for its texts by section number; a number without a column becomes null and
    // yields an empty text.
    m_footer = new GridFooter(m_tree, [this](int column) { return footerText(this->column(column)); }, this);

    m_grouping->setKeyRole(QueryTableModel::KeyRole);
    m_grouping->setSourceModel(m_table);

    m_tree->setFrameStyle(QFrame::NoFrame);
    m_tree->setHeader(m_header);
    m_tree->setModel(m_grouping);
    m_tree->setItemDelegate(new GridDelegate(this));
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    m_header->setDefaultSectionSize(DefaultColumnWidth);
    m_header->setMinimumSectionSize(8);
    setFocusProxy(m_tree);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_footer);
    m_footer->hide();

    // setModel() gives the tree a new selection model, so this connection has to come after it.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { treeCurrentChanged(current); });
    connect(m_grouping, &QAbstractItemModel::modelReset, this, &DataGridView::afterGroupingReset);
    connect(m_table, &QAbstractItemModel::modelReset, this, &DataGridView::footerChanged);
    connect(m_table, &QAbstractItemModel::dataChanged, this, &DataGridView::footerChanged);
    connect(m_table, &QAbstractItemModel::columnsInserted, this, &DataGridView::footerChanged);
    connect(m_tree, &GridTreeView::doubleClickedAnywhere, this, &DataGridView::doubleClicked);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (GridColumn *clicked = column(section))
            emit titleClicked(clicked);
    });
    // Only a drag by the user is stored. Widths set by applyWidths() or scaled by auto width are
    // results, and storing them would overwrite the width the column asked for.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applyingWidths && !m_autoWidth && column(section))
            m_columns.at(section)->m_width = size; // the user's width is the column's from now on
        m_header->viewport()->update(); // bands span several sections
        m_footer->update();
    });
    // The footer draws under the header's sections, so it repaints when they move or the tree
    // scrolls sideways.
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // The viewport is watched rather than the grid because its width also changes when the
    // vertical scroll bar comes or goes.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this); // Ctrl+C copies rows with their titles, not one cell
}

DataGridView::~DataGridView() = default;

data::DataSource *DataGridView::dataSource() const
{
    return m_source;
}

void DataGridView::setDataSource(data::DataSource *source)
{
    // Without this the former source would go on moving the focus of a grid that no longer shows
    // it.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &data::DataSource::currentRowChanged, this, &DataGridView::queryRowChanged);
    m_table->setDataSource(source);
}

data::Query *DataGridView::query() const
{
    return m_table->query();
}

GridBand *DataGridView::addBand(const QString &caption, int width)
{
    auto *band = new GridBand(this, int(m_bands.size()), caption, width);
    m_bands.append(band);
    bandsChanged();
    return band;
}

GridColumn *DataGridView::addColumn(const QString &name)
{
    // A column's index is its place in m_columns and also its model column and header section; the
    // look-ups by section depend on the three staying equal.
    auto *column = new GridColumn(this, int(m_columns.size()), name);
    m_columns.append(column);
    m_table->addColumn(column->m_binding);
    applyLayout();
    return column;
}

GridColumn *DataGridView::addColumn(const QString &name, const QString &caption, const QString &fieldName,
                                    int width, GridBand *band)
{
    GridColumn *column = addColumn(name);
    column->m_binding.caption = caption;
    column->m_binding.fieldName = fieldName;
    column->m_width = width;
    column->m_band = band;
    // The short overload registered the binding before the caption and field name were filled in,
    // so the table is given it again.
    m_table->setColumn(column->index(), column->m_binding);
    applyLayout();
    bandsChanged();
    return column;
}

GridColumn *DataGridView::column(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns.at(index) : nullptr;
}

GridColumn *DataGridView::columnByName(const QString &name) const
{
    // Names match without regard to case, and the first match in column order wins.
    for (GridColumn *column : m_columns) {
        if (column->name().compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

QModelIndex DataGridView::indexOfRow(int row, int column) const
{
    return m_grouping->mapFromSource(m_table->index(row, column));
}

int DataGridView::focusedRow() const
{
    // Group rows stand for no query row, so focus on one gives -1, just as no focus does.
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || m_grouping->isGroupRow(current))
        return -1;
    return m_grouping->mapToSource(current).row();
}

void DataGridView::setFocusedRow(int row)
{
    const QModelIndex index = indexOfRow(row);
    if (!index.isValid())
        return;
    // m_syncing is left unset here, so treeCurrentChanged() follows and moves the query to the row
    // as a user's click would.
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
    m_tree->scrollTo(index);
}

QList<int> DataGridView::selectedRows() const
{
    // Selection ranges come in the order they were made, not the order shown. Sorting by display
    // path puts [0, 3] before [1, 0], and the set keeps a row once even if ranges overlap.
    std::set<std::pair<QList<int>, int>> ordered; // display path, query row
    for (const QItemSelectionRange &range : m_tree->selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            // Whole rows are selected, so column 0 is enough to stand for each one.
            const QModelIndex index = m_grouping->index(r, 0, range.parent());
            if (index.isValid() && !m_grouping->isGroupRow(index))
                ordered.emplace(displayPath(index), m_grouping->mapToSource(index).row());
        }
    }
    QList<int> rows;
    for (const auto &entry : ordered)
        rows.append(entry.second);
    return rows;
}

QList<int> DataGridView::displayedRows() const
{
    // An invalid index is the model's root, so the rows of every group are gathered.
    return m_grouping->sourceRowsUnder(QModelIndex());
}

bool DataGridView::isMultiSelect() const
{
    return m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void DataGridView::setMultiSelect(bool multiSelect)
{
    m_tree->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

data::Variant DataGridView::value(int row, const GridColumn *column) const
{
    const data::Query *q = query();
    // A null column gets field -1, which the check below turns into an empty value, as it does a
    // row out of range.
    const int field = column ? m_table->fieldIndexOf(column->index()) : -1;
    if (field < 0 || row < 0 || row >= m_table->rowCount())
        return data::Variant();
    return q->value(row, field);
}

QString DataGridView::displayText(int row, const GridColumn *column) const
{
    const data::Query *q = query();
    const int field = column ? m_table->fieldIndexOf(column->index()) : -1;
    if (field < 0 || row < 0 || row >= m_table->rowCount())
        return QString();
    return q->displayText(row, field);
}

void DataGridView::expandAll()
{
    // Ungrouped rows have nothing to expand: not asking each of them spares a large result.
    if (!m_grouping->groupColumns().isEmpty())
        m_tree->expandAll();
}

void DataGridView::collapseAll()
{
    m_tree->collapseAll();
}

bool DataGridView::copyToClipboard() const
{
    return GridCopy::toClipboard(*this);
}

bool DataGridView::isFooterVisible() const
{
    // Asks for isHidden() because isVisible() is also false while the window itself is not shown
    // yet.
    return !m_footer->isHidden();
}

void DataGridView::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

QString DataGridView::footerText(const GridColumn *column) const
{
    if (!column)
        return QString();
    // Summaries are worked out on the first request after a change and kept, so repaints from
    // scrolling or resizing do not go through the query again. Columns without a summary are left
    // out of the map and read as an empty text.
    if (m_footerDirty) {
        m_footerTexts.clear();
        for (const GridColumn *c : m_columns) {
            if (!c->footerSummary().isNone())
                m_footerTexts.insert(c->index(), c->footerSummary().text(query(), m_table->fieldIndexOf(c->index())));
        }
        m_footerDirty = false;
    }
    return m_footerTexts.value(column->index());
}

void DataGridView::footerChanged()
{
    // Only marks the texts as stale; several changes before the next paint cost one calculation.
    m_footerDirty = true;
    m_footer->update();
}

void DataGridView::setColumnAutoWidth(bool autoWidth)
{
    m_autoWidth = autoWidth;
    // Sections are fixed under auto width because a dragged width would be lost at the next
    // scaling.
    m_header->setSectionResizeMode(autoWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    applyWidths();
}

void DataGridView::applyBestFit()
{
    // Auto width has to go off first, or applyWidths() would scale the measured widths to the
    // viewport.
    setColumnAutoWidth(false);
    for (GridColumn *column : std::as_const(m_columns)) {
        if (m_tree->isColumnHidden(column->index()))
            continue;
        const int content = m_tree->contentWidth(column->index());
        // The wider of cells and title wins, with 4 pixels to spare. The column's minimum width is
        // still enforced by applyWidths().
        column->m_width = qMax(content, m_header->sectionSizeHint(column->index())) + 4;
    }
    applyWidths();
}

void DataGridView::setCustomDrawCell(CustomDrawCell hook)
{
    m_customDrawCell = std::move(hook);
    m_tree->viewport()->update();
}

void DataGridView::columnLayoutChanged()
{
    applyLayout();
}

void DataGridView::groupingChanged()
{
    QList<GridColumn *> grouped;
    for (GridColumn *column : std::as_const(m_columns)) {
        if (column->groupIndex() >= 0)
            grouped.append(column);
    }
    // Columns with the same group index keep their column order. With group indexes 1, -1 and 0
    // for columns 0, 1 and 2, the result is [2, 0].
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](GridColumn *a, GridColumn *b) { return a->groupIndex() < b->groupIndex(); });
    QList<int> columns;
    for (GridColumn *column : std::as_const(grouped))
        columns.append(column->index());
    // An empty list is passed too, which is how the last grouping is removed.
    m_grouping->setGroupColumns(columns);
    applyLayout();
}

void DataGridView::bandsChanged()
{
    // The header's bands are rebuilt whole from the columns' band pointers, so a column moved to
    // another band leaves the old one. Bands are matched by identity, so equal captions do not
    // merge.
    QList<GridHeaderView::Band> bands;
    for (const GridBand *band : std::as_const(m_bands)) {
        GridHeaderView::Band header{band->caption(), {}, band->headerStyle()};
        for (const GridColumn *column : std::as_const(m_columns)) {
            if (column->band() == band)
                header.sections.append(column->index());
        }
        bands.append(header);
    }
    m_header->setBands(bands);
}

void DataGridView::applyLayout()
{
    // A grouped column is hidden even when it is marked visible, and it comes back once its group
    // index is negative. Widths follow this step because they count only the columns left showing.
    for (const GridColumn *column : std::as_const(m_columns))
        m_tree->setColumnHidden(column->index(), !column->isVisible() || column->groupIndex() >= 0);
    applyWidths();
    m_header->viewport()->update();
    m_footer->update();
}

void DataGridView::applyWidths()
{
    QList<GridColumn *> shown;
    int total = 0;
    for (GridColumn *column : std::as_const(m_columns)) {
        if (m_tree->isColumnHidden(column->index()))
            continue;
        shown.append(column);
        // A negative width means none was chosen and counts as 80, and the minimum applies before
        // scaling. The loop below computes the same width, so total stays the sum of what it
        // scales.
        total += qMax(column->width() < 0 ? DefaultColumnWidth : column->width(), column->minWidth());
    }
    // resizeSection() raises sectionResized at once. Without the flag the handler would store the
    // result as the user's choice, turning an unset width of -1 into a fixed 80.
    m_applyingWidths = true;
    const int available = m_tree->viewport()->width();
    int used = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const GridColumn *column = shown.at(i);
        int width = qMax(column->width() < 0 ? DefaultColumnWidth : column->width(), column->minWidth());
        // Widths 80, 120 and 100 in a viewport of 500 have a total of 300: the first two become
        // 133 and 200, and the last takes the remaining 167.
        if (m_autoWidth && total > 0 && available > 0) {
            // Scaled to fill; the last column takes what rounding left over.
            width = i + 1 == shown.size() ? available - used : width * available / total;
            // The minimum wins over the fit, so narrow viewports can leave the columns wider than
            // the viewport and the tree scrolls sideways.
            width = qMax(width, column->minWidth());
        }
        used += width;
        m_header->resizeSection(column->index(), width);
    }
    m_applyingWidths = false;
}

void DataGridView::afterGroupingReset()
{
    // A reset discards the tree's current index, so once the layout is applied the focus is taken
    // again from the query, which still knows its row.
    applyLayout();
    focusQueryRow();
}

void DataGridView::focusQueryRow()
{
    const data::Query *q = query();
    if (!q || !q->isActive() || q->isEmpty())
        return;
    const QModelIndex index = indexOfRow(q->currentRow());
    if (!index.isValid())
        return;
    // The query already stands on this row, so treeCurrentChanged() is kept from moving it or
    // announcing a focus change.
    m_syncing = true;
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
    m_syncing = false;
}

void DataGridView::treeCurrentChanged(const QModelIndex &current)
{
    // Focus on a group row leaves the query on the record it had and raises no signal.
    if (m_syncing || !current.isValid() || m_grouping->isGroupRow(current))
        return;
    const int row = m_grouping->mapToSource(current).row();
    data::Query *q = query();
    if (q && q->isActive() && row >= 0 && row < q->recordCount() && row != q->currentRow()) {
        // Moving the query reports its new row back to queryRowChanged(), which returns at once
        // under the flag, so focusedRowChanged is raised once, below.
        m_syncing = true;
        q->moveTo(row);
        m_syncing = false;
    }
    emit focusedRowChanged(row);
}

void DataGridView::queryRowChanged(int row)
{
    // Set when the move began in the tree, which already shows the row.
    if (m_syncing)
        return;
    const QModelIndex index = indexOfRow(row);
    if (!index.isValid())
        return;
    m_syncing = true;
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
    m_tree->scrollTo(index);
    m_syncing = false;
    // The flag silenced treeCurrentChanged() for this move, so the signal is raised here instead.
    emit focusedRowChanged(row);
}

bool DataGridView::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed; it goes on to the base filter and the viewport still handles
    // it.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize && m_autoWidth)
        applyWidths();
    // Qt first offers a key as ShortcutOverride, and accepting it makes the key arrive as an
    // ordinary KeyPress. Copying on both would do it twice.
    if (watched == m_tree && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Claimed before any shortcut of the window, then done on the key press.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            copyToClipboard();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace talqo::ui
