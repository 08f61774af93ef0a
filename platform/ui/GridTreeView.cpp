/*
 * Shows a tree model as rows of one height, found by arithmetic instead of a stored entry per row.
 * The open rows are kept in m_expanded; buildRuns turns them into runs, stretches of consecutive
 * siblings with no opened children between them, and two binary searches translate between model
 * indexes and shown row numbers. Pixels, scrolling, hit tests and selection are worked out from
 * those numbers and rowHeight(). Changes to the model or to the open rows mark the runs dirty, and
 * settle() must run before m_runs, m_runsOf or m_shownRows is read.
 */
#include "GridTreeView.h"

#include "GroupingProxyModel.h"
#include "Localizer.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace talqo::ui {

namespace {
// Changes of more rows than this repaint the band of rows they span instead of looking for each.
constexpr int LargeChange = 256;

// Pixels far outside the viewport are all alike: kept within int's reach.
int clampToInt(qint64 value)
{
    // The limit is 2^30 and not INT_MAX, which leaves room to add a height or a width to a clamped
    // value without overflow.
    return int(qBound<qint64>(-(qint64(1) << 30), value, qint64(1) << 30));
}

// Division rounding down, where C++ rounds towards zero. With rows 20 pixels high, y = -5 must be
// row -1: -5 / 20 gives 0 with a remainder and differing signs, so one is taken off. Otherwise a
// point just above the first row would count as inside it. b must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

GridTreeView::GridTreeView(QWidget *parent) : QAbstractItemView(parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    auto *header = new QHeaderView(Qt::Horizontal, this);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHeader(header);
}

GridTreeView::~GridTreeView()
{
    // QWidget's destructor, which runs after this one, takes the children down (the header among
    // them) and the models may still signal: nothing of that may reach this part of the object.
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    if (m_header)
        disconnect(m_header, nullptr, this, nullptr);
}

QString GridTreeView::noDataText()
{
    return Localizer::text(QStringLiteral("GridNoData"), QStringLiteral("<No data to display>"));
}

// --- model and header --------------------------------------------------------------------------

void GridTreeView::setModel(QAbstractItemModel *model)
{
    // Disconnected one by one, because the base class has connections of its own to the same
    // model.
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_expanded.clear();
    m_runsDirty = true;
    m_rowHeight = -1;
    // The header gets the model before the base call, which installs a new selection model through
    // setSelectionModel: a view refuses a selection model that works on another model than its
    // own.
    if (m_header)
        m_header->setModel(model);
    QAbstractItemView::setModel(model);
    if (model) {
        // Inserted rows and removals about to happen come through the base class's slots.
        auto changed = [this] { structureChanged(); };
        using M = QAbstractItemModel;
        // Sorting arrives as layoutChanged: the persistent indexes in m_expanded follow their
        // rows, so open rows stay open and just the runs are built again. A model reset comes
        // through reset() instead, which closes everything.
        m_modelConnections = {
                connect(model, &M::rowsRemoved, this, changed),
                connect(model, &M::rowsMoved, this, changed),
                connect(model, &M::layoutChanged, this, changed),
                connect(model, &M::columnsInserted, this, changed),
                connect(model, &M::columnsRemoved, this, changed),
                connect(model, &M::columnsMoved, this, changed),
        };
    }
}

void GridTreeView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (m_header)
        m_header->setSelectionModel(selectionModel);
    QAbstractItemView::setSelectionModel(selectionModel);
}

void GridTreeView::setHeader(QHeaderView *header)
{
    if (!header || header == m_header)
        return;
    if (m_header) {
        disconnect(m_header, nullptr, this, nullptr);
        // A header that has been given another parent is let go but not deleted.
        if (m_header->parent() == this)
            delete m_header;
    }
    m_header = header;
    header->setParent(this);
    header->setFirstSectionMovable(false);
    // A header that arrives with a model keeps it, and its selection model too.
    if (!header->model()) {
        header->setModel(model());
        if (selectionModel())
            header->setSelectionModel(selectionModel());
    }
    connect(header, &QHeaderView::sectionResized, this, &GridTreeView::columnResized);
    connect(header, &QHeaderView::sectionMoved, this, &GridTreeView::columnResized);
    connect(header, &QHeaderView::sectionCountChanged, this, &GridTreeView::columnResized);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &GridTreeView::resizeColumnToContents);
    connect(header, &QHeaderView::geometriesChanged, this, &GridTreeView::updateGeometries);
    scheduleDelayedItemsLayout();
}

bool GridTreeView::isColumnHidden(int column) const
{
    return m_header->isSectionHidden(column);
}

void GridTreeView::setColumnHidden(int column, bool hide)
{
    if (column < 0 || column >= m_header->count())
        return;
    m_header->setSectionHidden(column, hide);
}

void GridTreeView::columnResized()
{
    m_rowHeight = -1; // a column shown or hidden may change it
    updateScrollBars();
    viewport()->update();
}

void GridTreeView::resizeColumnToContents(int column)
{
    settle();
    if (column < 0 || column >= m_header->count())
        return;
    // This is -1 when there are no rows to measure, and the caption's width then decides.
    const int contents = sizeHintForColumn(column);
    const int caption = m_header->isHidden() ? 0 : m_header->sectionSizeHint(column);
    m_header->resizeSection(column, qMax(contents, caption));
}

// --- the rows shown --------------------------------------------------------------------------

void GridTreeView::reset()
{
    // A reset leaves no persistent index naming a row, so the expansion cannot survive it. The
    // caches go before the base call, so nothing it triggers can read the old rows.
    m_expanded.clear();
    m_runsDirty = true;
    m_rowHeight = -1;
    QAbstractItemView::reset();
}

void GridTreeView::doItemsLayout()
{
    m_runsDirty = true;
    m_rowHeight = -1;
    QAbstractItemView::doItemsLayout();
}

// Marks the layout stale without rebuilding it, so a burst of model signals costs one layout.
// Whoever asks for a row before that layout runs gets fresh runs through settle().
void GridTreeView::structureChanged()
{
    m_runsDirty = true;
    m_rowHeight = -1;
    scheduleDelayedItemsLayout();
}

void GridTreeView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Marked before the base call, since whatever that asks about the geometry must already count
    // the new rows.
    structureChanged();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void GridTreeView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The base class goes first, while the doomed rows still have their places, as it may have to
    // move the current index off them. rowsRemoved marks the runs dirty once more: a lookup
    // between the two signals would build runs that still count these rows.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    structureChanged();
}

void GridTreeView::settle() const
{
    // Runs a pending layout at once, which marks the runs dirty through doItemsLayout, and then
    // rebuilds them. The const lookups call this, hence the cast.
    auto *self = const_cast<GridTreeView *>(this);
    self->executeDelayedItemsLayout();
    if (m_runsDirty)
        buildRuns();
}

void GridTreeView::buildRuns() const
{
    m_runs.clear();
    m_runsOf.clear();
    m_shownRows = 0;
    // Cleared before the test for a model, so that a view without one does not come back here at
    // each lookup.
    m_runsDirty = false;
    if (!model())
        return;
    // The expanded rows by parent, in row order: what splits the parent's children into runs.
    QHash<QModelIndex, std::vector<int>> expandedRows;
    // Rows opened under a parent that is now closed are grouped here as well, but addRuns never
    // reaches them. They stay in m_expanded and show again when the parent is reopened. Indexes
    // whose rows were removed have become invalid and are skipped.
    for (const QPersistentModelIndex &index : m_expanded) {
        if (index.isValid())
            expandedRows[index.parent()].push_back(index.row());
    }
    for (auto &rows : expandedRows)
        std::sort(rows.begin(), rows.end());
    addRuns(rootIndex(), expandedRows);
}

// Appends the runs of one parent in display order, with each opened child's own runs directly
// after the run that ends with that child. Take 5 top rows with row 1 open over 3 children: the
// runs are top rows 0-1 starting at shown row 0, the children 0-2 starting at 2, and top rows 2-4
// starting at 5, which makes 8 shown rows.
void GridTreeView::addRuns(const QModelIndex &parent, const QHash<QModelIndex, std::vector<int>> &expandedRows) const
{
    QAbstractItemModel *m = model();
    const int rows = m->rowCount(parent);
    int first = 0;
    auto runTo = [&](int last) {
        // Nothing is left to add when the parent's last row is an open one, or when it has no
        // rows. Leaving empty runs out keeps the starts strictly increasing, as the binary
        // searches need.
        if (last < first)
            return;
        m_runsOf[parent].push_back(int(m_runs.size()));
        m_runs.push_back(Run {parent, first, last - first + 1, m_shownRows});
        m_shownRows += last - first + 1;
    };
    const auto expanded = expandedRows.constFind(parent);
    if (expanded != expandedRows.cend()) {
        for (int row : *expanded) {
            if (row < first || row >= rows)
                continue;
            const QModelIndex child = m->index(row, 0, parent);
            // An open row that has no children now does not split the run. It stays in m_expanded
            // and takes effect once it has some.
            if (!m->hasChildren(child))
                continue;
            runTo(row);
            first = row + 1;
            addRuns(child, expandedRows);
        }
    }
    runTo(rows - 1);
}

int GridTreeView::shownRowCount() const
{
    settle();
    return m_shownRows;
}

// Gives -1 for an invalid index, one of another model, or one under a collapsed row. In addRuns'
// example, top row 3 is looked up among the top level's runs, which begin at rows 0 and 2; the
// second one holds it, so the shown row is 5 + 3 - 2 = 6.
int GridTreeView::shownRowOf(const QModelIndex &index) const
{
    settle();
    if (!index.isValid() || index.model() != model())
        return -1;
    const auto runs = m_runsOf.constFind(index.parent());
    if (runs == m_runsOf.cend())
        return -1; // under a collapsed row
    const int row = index.row();
    // Finds the first run that begins after the row; the one before it is the only run that can
    // hold it. A parent's runs are listed in row order, which this relies on.
    const auto after = std::upper_bound(runs->begin(), runs->end(), row,
                                        [this](int r, int run) { return r < m_runs[size_t(run)].firstRow; });
    if (after == runs->begin())
        return -1;
    const Run &run = m_runs[size_t(*(after - 1))];
    return row < run.firstRow + run.count ? run.start + row - run.firstRow : -1;
}

QModelIndex GridTreeView::indexOfShownRow(int shownRow, int column) const
{
    settle();
    if (shownRow < 0 || shownRow >= m_shownRows)
        return QModelIndex();
    // The same search over all runs, by shown row. In addRuns' example, shown row 4 falls in the
    // run that starts at 2, so it is child 0 + 4 - 2 = 2 of the open row. The first run starts at
    // 0, so with the range checked above there is a run to step back to.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), shownRow,
                                        [](int r, const Run &run) { return r < run.start; });
    const Run &run = *(after - 1);
    return model()->index(run.firstRow + shownRow - run.start, column, run.parent);
}

int GridTreeView::rowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Every row is as high as the first: its shown cells' height as the delegate sizes them.
    const QModelIndex first = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
    int height = 0;
    for (int column = 0; first.isValid() && column < m_header->count(); ++column) {
        if (m_header->isSectionHidden(column))
            continue;
        const QModelIndex cell = first.siblingAtColumn(column);
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(cell))
            height = qMax(height, delegate->sizeHint(option, cell).height());
    }
    // Not cached, so the real height is measured as soon as there is a row. The result is positive
    // either way, which the divisions by rowHeight() depend on.
    if (height <= 0)
        return option.fontMetrics.height() + 6; // no rows yet
    m_rowHeight = height;
    return height;
}

// The first visible pixel, counted from the top of all rows. Scrolling by item, the bar counts
// rows: value 10 with rows of 20 pixels gives 200. The product is taken in 64 bits because many
// rows can exceed an int.
qint64 GridTreeView::topPixel() const
{
    const qint64 value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? value * rowHeight() : value;
}

// May return a row that does not exist, negative above the first or past the last; callers test or
// clamp it.
int GridTreeView::shownRowAtY(int y) const
{
    return int(qBound<qint64>(qint64(INT_MIN), floorDiv(topPixel() + y, rowHeight()), qint64(INT_MAX)));
}

int GridTreeView::yOfShownRow(int shownRow) const
{
    return clampToInt(qint64(shownRow) * rowHeight() - topPixel());
}

// --- expanding --------------------------------------------------------------------------------

bool GridTreeView::isExpanded(const QModelIndex &index) const
{
    // Open rows are stored by their first column, so any cell of a row can be asked about.
    return !m_expanded.isEmpty() && index.isValid() && m_expanded.contains(index.siblingAtColumn(0));
}

void GridTreeView::setExpanded(const QModelIndex &index, bool expand)
{
    // Returns early when nothing would change, so expanded and collapsed are emitted for real
    // changes. A row without children may be opened as long as its flags do not rule children out.
    const QModelIndex row = index.siblingAtColumn(0);
    if (!row.isValid() || row.model() != model())
        return;
    if (expand) {
        if ((row.flags() & Qt::ItemNeverHasChildren) || m_expanded.contains(row))
            return;
        m_expanded.insert(row);
    } else if (!m_expanded.remove(row)) {
        return;
    }
    m_runsDirty = true;
    // The scroll ranges are brought up to date before the signals, so a listener that scrolls or
    // asks for positions works with the new rows.
    updateGeometries();
    viewport()->update();
    if (expand)
        emit expanded(row);
    else
        emit collapsed(row);
}

void GridTreeView::toggle(const QModelIndex &index)
{
    setExpanded(index, !isExpanded(index));
}

// Opens all descendants that have children, but not the parent itself. It neither marks the runs
// dirty nor emits signals: the caller must set m_runsDirty and refresh the geometry afterwards. It
// walks the whole subtree, so its cost grows with the model and not with what is shown.
void GridTreeView::expandUnder(const QModelIndex &parent)
{
    QAbstractItemModel *m = model();
    const int rows = m->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = m->index(row, 0, parent);
        if (!m->hasChildren(child))
            continue;
        m_expanded.insert(child);
        expandUnder(child);
    }
}

void GridTreeView::expandAll()
{
    if (!model())
        return;
    expandUnder(rootIndex());
    m_runsDirty = true;
    updateGeometries();
    viewport()->update();
}

void GridTreeView::collapseAll()
{
    if (m_expanded.isEmpty())
        return;
    m_expanded.clear();
    m_runsDirty = true;
    updateGeometries();
    viewport()->update();
}

// --- geometry ---------------------------------------------------------------------------------

QRect GridTreeView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRect();
    const int shown = shownRowOf(index);
    if (shown < 0)
        return QRect();
    // A cell of a hidden column (the grouping column, which the focused row often names) is
    // empty but keeps its row's place: a selection extended from it starts at its row.
    const int width = isColumnHidden(index.column()) ? 0 : m_header->sectionSize(index.column());
    return QRect(qMax(0, m_header->sectionViewportPosition(index.column())), yOfShownRow(shown), width,
                 rowHeight());
}

QModelIndex GridTreeView::indexAt(const QPoint &point) const
{
    settle();
    const int shown = shownRowAtY(point.y());
    if (shown < 0 || shown >= m_shownRows)
        return QModelIndex();
    // Negative to the right of the last column, where there is no cell even though the row exists.
    const int column = m_header->logicalIndexAt(point.x());
    if (column < 0)
        return QModelIndex();
    return indexOfShownRow(shown, column);
}

void GridTreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || !m_header)
        return;
    settle();
    // A row under collapsed ones is shown first, as a tree does.
    for (QModelIndex parent = index.parent(); parent.isValid() && parent != rootIndex() && state() == NoState;
         parent = parent.parent()) {
        // The loop's test on the state keeps a drag or an edit in progress from opening rows. A
        // row that stays hidden because of it gets -1 below and the view does not scroll.
        if (!isExpanded(parent))
            expand(parent);
    }
    const int shown = shownRowOf(index);
    if (shown < 0)
        return;
    const QRect area = viewport()->rect();
    const int height = rowHeight();
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int top = bar->value();
        const int bottom = top + bar->pageStep();
        if (hint == EnsureVisible && shown >= top && shown < bottom) {
            // in sight already
        } else if (hint == PositionAtTop || (hint == EnsureVisible && shown < top)) {
            bar->setValue(shown);
        } else {
            // At the bottom, or the centre (leaning to the top by a row).
            const int room = hint == PositionAtCenter ? area.height() / 2 + height - 1 : area.height();
            // With 100 pixels of viewport and rows of 20, row 30 at the bottom gives 30 - 5 + 1 =
            // 26, so rows 26 to 30 show. Centred, room is 50 + 19 = 69 and the value 30 - 3 + 1 =
            // 28, with two rows above it and two below. A viewport no higher than one row puts the
            // row at the top.
            bar->setValue(room > height ? shown - room / height + 1 : shown);
        }
    } else {
        // The same choice in pixels: row 30 begins at 600, so 100 pixels of viewport put it at the
        // bottom with value 520 and at the centre with 560. With EnsureVisible a row already in
        // sight matches no branch and the bar stays.
        const qint64 y = qint64(shown) * height;
        const int top = bar->value();
        if (hint == PositionAtTop || (hint == EnsureVisible && y < top))
            bar->setValue(clampToInt(y));
        else if (hint == PositionAtCenter)
            bar->setValue(clampToInt(y - (area.height() - height) / 2));
        else if (hint == PositionAtBottom || y + height > top + area.height())
            bar->setValue(clampToInt(y + height - area.height()));
    }

    // The column as well, unless it is wider than the viewport.
    const int position = m_header->sectionPosition(index.column());
    const int width = m_header->sectionSize(index.column());
    const int offset = m_header->offset();
    // With pixel scrolling, a column cut off at the left or wider than the viewport is aligned by
    // its left edge, one cut off at the right by its right edge. A column at 500, 100 wide, in a
    // viewport of 400 with no offset gives 500 - 400 + 100 = 200.
    if (hint == PositionAtCenter) {
        horizontalScrollBar()->setValue(position - (area.width() - width) / 2);
    } else if (position - offset < 0 || width > area.width()) {
        horizontalScrollBar()->setValue(position);
    } else if (position - offset + width > area.width()) {
        horizontalScrollBar()->setValue(position - area.width() + width);
    }
}

int GridTreeView::horizontalOffset() const
{
    return m_header->offset();
}

int GridTreeView::verticalOffset() const
{
    return clampToInt(topPixel());
}

bool GridTreeView::isIndexHidden(const QModelIndex &index) const
{
    // Looks at the column alone. A row under a collapsed one is told by shownRowOf returning -1.
    return isColumnHidden(index.column());
}

void GridTreeView::updateGeometries()
{
    if (m_header) {
        if (m_header->isHidden()) {
            setViewportMargins(0, 0, 0, 0);
        } else {
            const int height = qMin(qMax(m_header->minimumHeight(), m_header->sizeHint().height()),
                                    m_header->maximumHeight());
            // The margin moves the viewport down first, and the header is then placed in the gap
            // above the viewport's new geometry. In the other order it would be laid out from the
            // old one.
            setViewportMargins(0, height, 0, 0);
            const QRect rows = viewport()->geometry();
            m_header->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
            // Called by name because updateGeometries is protected in the header's class.
            QMetaObject::invokeMethod(m_header, "updateGeometries");
        }
        updateScrollBars();
    }
    QAbstractItemView::updateGeometries();
}

void GridTreeView::updateScrollBars()
{
    const QSize size = viewport()->size().expandedTo(QSize(0, 0));
    const int rows = shownRowCount();
    const int height = rowHeight();
    QScrollBar *vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        int inSight = size.height() / height;
        if (rows > 0)
            inSight = qMax(1, inSight);
        vertical->setRange(0, qMax(0, rows - inSight));
        vertical->setPageStep(inSight);
        vertical->setSingleStep(1);
    } else {
        const qint64 length = qint64(rows) * height;
        vertical->setRange(0, clampToInt(qMax<qint64>(0, length - size.height())));
        vertical->setPageStep(size.height());
        vertical->setSingleStep(height);
    }

    const int columns = m_header->count();
    int columnsInSight = 0;
    // Counted from the last column backwards, as those are the columns that must fit when the view
    // is scrolled fully to the right.
    for (int width = 0, visual = columns - 1; visual >= 0; --visual) {
        width += m_header->sectionSize(m_header->logicalIndex(visual));
        if (width > size.width())
            break;
        ++columnsInSight;
    }
    if (columns > 0)
        columnsInSight = qMax(1, columnsInSight);
    QScrollBar *horizontal = horizontalScrollBar();
    if (horizontalScrollMode() == ScrollPerItem) {
        const int shownColumns = columns - m_header->hiddenSectionCount();
        horizontal->setRange(0, qMax(0, shownColumns - columnsInSight));
        horizontal->setPageStep(columnsInSight);
        horizontal->setSingleStep(1);
    } else {
        const int length = m_header->length();
        int width = size.width();
        const QSize most = maximumViewportSize();
        // When everything would fit with no scroll bars at all, the full width counts. Otherwise
        // the room taken by a bar about to disappear could by itself keep the horizontal one.
        if (most.width() >= length && vertical->maximum() <= 0)
            width = most.width();
        horizontal->setPageStep(width);
        horizontal->setRange(0, qMax(length - width, 0));
        horizontal->setSingleStep(qMax(width / (columnsInSight + 1), 2));
    }
}

void GridTreeView::scrollContentsBy(int dx, int dy)
{
    if (dx) {
        const int before = m_header->offset();
        int offset = horizontalScrollBar()->value();
        if (horizontalScrollMode() == ScrollPerItem) {
            // The value counts shown columns from the left.
            int shown = 0;
            offset = 0;
            for (int visual = 0; visual < m_header->count(); ++visual) {
                const int logical = m_header->logicalIndex(visual);
                if (m_header->isSectionHidden(logical))
                    continue;
                if (shown++ == horizontalScrollBar()->value()) {
                    offset = m_header->sectionPosition(logical);
                    break;
                }
            }
        }
        m_header->setOffset(offset);
        // The header moves first, and the shift is then read back from it in pixels. Going from
        // offset 100 to 160 gives -60, the contents moving left; scrolling by item, the bar's own
        // difference would have been a number of columns.
        dx = before - m_header->offset();
    }
    if (dy && verticalScrollMode() == ScrollPerItem)
        dy = clampToInt(qint64(dy) * rowHeight());
    QAbstractItemView::scrollContentsBy(dx, dy);
}

int GridTreeView::sizeHintForColumn(int column) const
{
    settle();
    if (!model() || column < 0 || column >= m_header->count() || m_shownRows == 0)
        return -1;
    // Fonts and style sheets must be applied before measuring, or a view not yet shown would be
    // sized with the wrong font.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The rows in sight, then alternately those above and below, up to the header's precision
    // (all rows when it is negative).
    const int precision = m_header->resizeContentsPrecision();
    const int first = qBound(0, shownRowAtY(0), m_shownRows - 1);
    const int last = qBound(first, shownRowAtY(viewport()->height() - 1), m_shownRows - 1);
    int width = 0;
    int measured = 0;
    auto measure = [&](int shown) {
        const QModelIndex cell = indexOfShownRow(shown, column);
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(cell))
            width = qMax(width, delegate->sizeHint(option, cell).width());
        // A widget placed on the cell also limits the column: the width so far is brought within
        // its minimum and maximum size.
        if (const QWidget *editor = indexWidget(cell)) {
            width = qMax(width, editor->sizeHint().width());
            width = qBound(editor->minimumSize().width(), width, editor->maximumSize().width());
        }
        ++measured;
    };
    // A precision of zero measures the rows in sight and stops there, because the loop below is
    // skipped for it.
    for (int shown = first; shown <= last && (precision <= 0 || measured < precision); ++shown)
        measure(shown);
    int above = first - 1;
    int below = last + 1;
    while (precision != 0 && (precision < 0 || measured < precision) && (above >= 0 || below < m_shownRows)) {
        // An odd count goes up and an even one goes down, so both sides are sampled alike; when
        // one side runs out, the other takes the rest.
        if ((measured % 2 && above >= 0) || below >= m_shownRows)
            measure(above--);
        else
            measure(below++);
    }
    return width;
}

// --- selection and the current row ------------------------------------------------------------

void GridTreeView::selectShownRows(int first, int last, int firstColumn, int lastColumn,
                                   QItemSelectionModel::SelectionFlags command)
{
    // A selection range holds siblings of one parent, so the shown rows are cut along the runs. In
    // addRuns' example, shown rows 1 to 5 become three ranges: top row 1, its children 0 to 2, and
    // top row 2.
    settle();
    QItemSelection selection;
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), first,
                                [](int r, const Run &candidate) { return r < candidate.start; });
    // Back to the last run that starts at or before the first row, which is the one containing it.
    if (run != m_runs.begin())
        --run;
    for (; run != m_runs.end() && run->start <= last; ++run) {
        const int from = qMax(first, run->start) - run->start + run->firstRow;
        const int to = qMin(last, run->start + run->count - 1) - run->start + run->firstRow;
        if (from > to)
            continue;
        // Children may have fewer columns than the top level; a range reaching past them would be
        // invalid.
        const int right = qMin(lastColumn, model()->columnCount(run->parent) - 1);
        selection.append(QItemSelectionRange(model()->index(from, firstColumn, run->parent),
                                             model()->index(to, right, run->parent)));
    }
    selectionModel()->select(selection, command);
}

void GridTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // The rectangle of a hidden column's cell has no width but does have a height, so it is not
    // null and still selects its row.
    if (!selectionModel() || !model() || rect.isNull())
        return;
    settle();
    if (m_shownRows == 0)
        return;
    const QRect area = rect.normalized();
    // Both ends are held to existing rows, so a rectangle dragged past the last row selects as far
    // as the last row.
    const int first = qBound(0, shownRowAtY(area.top()), m_shownRows - 1);
    const int last = qBound(0, shownRowAtY(area.bottom()), m_shownRows - 1);
    int firstColumn = 0;
    int lastColumn = model()->columnCount(rootIndex()) - 1;
    if (selectionBehavior() != SelectRows) {
        int left = m_header->logicalIndexAt(area.left());
        int right = m_header->logicalIndexAt(area.right());
        // Points outside the columns count as the first or the last column. The two ends are then
        // ordered, because moved columns can put a higher logical index on the left.
        left = left < 0 ? 0 : left;
        right = right < 0 ? lastColumn : right;
        firstColumn = qMin(left, right);
        lastColumn = qMax(left, right);
    }
    selectShownRows(first, last, firstColumn, lastColumn, command);
}

QRegion GridTreeView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    const int height = rowHeight();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid())
            continue;
        const int top = shownRowOf(range.topLeft());
        if (top < 0)
            continue;
        // The band runs from the range's first row to its last across the full width, and takes in
        // opened children shown between them. Repainting those as well costs little and spares a
        // walk over the cells.
        const int bottom = qMax(top, shownRowOf(range.bottomRight()));
        const int y = yOfShownRow(top);
        const QRect band(0, y, area.width(), clampToInt(qint64(yOfShownRow(bottom)) + height - y));
        region += band.intersected(area);
    }
    return region;
}

void GridTreeView::selectAll()
{
    if (!selectionModel() || !model())
        return;
    // Tested here because selectShownRows hands its ranges straight to the selection model, which
    // knows nothing of the view's selection mode.
    if (selectionMode() == SingleSelection || selectionMode() == NoSelection)
        return;
    settle();
    if (m_shownRows > 0)
        selectShownRows(0, m_shownRows - 1, 0, model()->columnCount(rootIndex()) - 1,
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The current row is framed across all its columns.
    const int width = viewport()->width();
    for (const QModelIndex &index : {previous, current}) {
        // The previous row may have been hidden by a collapse, and then there is nothing to
        // repaint for it.
        const int shown = index.isValid() ? shownRowOf(index) : -1;
        if (shown >= 0)
            viewport()->update(QRect(0, yOfShownRow(shown), width, rowHeight()));
    }
    QAbstractItemView::currentChanged(current, previous);
}

void GridTreeView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    // A span of up to 256 rows goes the usual way; the difference of 256, which is 257 rows, is
    // the first to take the band.
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() - topLeft.row() < LargeChange)
        return QAbstractItemView::dataChanged(topLeft, bottomRight, roles);

    // Qt finds the part of the viewport to repaint cell by cell, which a display format set on a
    // column of a million rows would walk: the band is computed from the range's ends instead
    // (siblings are shown in row order, with at most their own children between them).
    const int first = shownRowOf(topLeft);
    // A range under a collapsed row has nothing to repaint, but the steps after this still apply
    // to it.
    if (first >= 0) {
        const int last = qMax(first, shownRowOf(bottomRight));
        const int y = yOfShownRow(first);
        const QRect band(0, y, viewport()->width(), clampToInt(qint64(yOfShownRow(last)) + rowHeight() - y));
        viewport()->update(band.intersected(viewport()->rect()));
    }
    // The grid opens its editors on the current cell: that one reads its new value.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.parent() == topLeft.parent() && current.row() >= topLeft.row()
        && current.row() <= bottomRight.row() && current.column() >= topLeft.column()
        && current.column() <= bottomRight.column())
        QAbstractItemView::dataChanged(current, current, roles);
    // The base class would have announced the whole range to accessibility tools; as it is
    // bypassed here, the announcement is made directly.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

QModelIndex GridTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    settle();
    if (!model() || m_shownRows == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // The first row, in its first shown column.
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int logical = m_header->logicalIndex(visual);
            if (!isColumnHidden(logical))
                return indexOfShownRow(0, logical);
        }
        return QModelIndex();
    }
    // A current row hidden under a collapsed one counts as the first row.
    const int shown = qMax(0, shownRowOf(current));
    const int column = current.column();
    const int last = m_shownRows - 1;
    // In a right-to-left layout the two arrows trade places, so the code below can take Left as
    // closing and Right as opening.
    if (isRightToLeft()) {
        if (cursorAction == MoveLeft)
            cursorAction = MoveRight;
        else if (cursorAction == MoveRight)
            cursorAction = MoveLeft;
    }
    switch (cursorAction) {
    case MoveNext:
    case MoveDown:
        return indexOfShownRow(qMin(shown + 1, last), column);
    case MovePrevious:
    case MoveUp:
        return indexOfShownRow(qMax(shown - 1, 0), column);
    case MovePageDown: {
        // A page is measured in pixels: from row 10 with rows of 20 in a viewport of 200, the
        // target is row 20. Going past either end stops at the last row here, and at the first one
        // for page up.
        const int row = shownRowAtY(yOfShownRow(shown) + viewport()->height());
        return indexOfShownRow(row < 0 || row > last ? last : row, column);
    }
    case MovePageUp: {
        const int row = shownRowAtY(yOfShownRow(shown) - viewport()->height());
        return indexOfShownRow(row < 0 || row > last ? 0 : row, column);
    }
    case MoveHome:
        return indexOfShownRow(0, column);
    case MoveEnd:
        return indexOfShownRow(last, column);
    case MoveLeft:
    case MoveRight: {
        // As in a tree: Left closes an open row, Right opens a closed one; otherwise the style
        // may move to the parent or the first child, or the view scrolls sideways.
        const QModelIndex row = current.siblingAtColumn(0);
        QScrollBar *bar = horizontalScrollBar();
        const bool descend = style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this);
        if (cursorAction == MoveLeft) {
            // An open row closes when the view is already at the left edge. Otherwise Left goes on
            // to the parent, if the style allows it, or scrolls.
            if (isExpanded(row) && bar->value() == bar->minimum()) {
                collapse(row);
                return current;
            }
            const QModelIndex parent = current.parent();
            if (descend && parent.isValid() && parent != rootIndex())
                return parent.siblingAtColumn(column).isValid() ? parent.siblingAtColumn(column) : parent;
            bar->setValue(bar->value() - bar->singleStep());
        } else {
            if (!isExpanded(row) && model()->hasChildren(row)) {
                expand(row);
                return current;
            }
            if (descend) {
                const QModelIndex next = indexOfShownRow(qMin(shown + 1, last), column);
                // The next shown row is a child of this one just when this row is open and has
                // children; for others it is a sibling or a row further up the tree.
                if (next.parent() == row)
                    return next;
            }
            bar->setValue(bar->value() + bar->singleStep());
        }
        viewport()->update();
        return current;
    }
    }
    return current;
}

void GridTreeView::keyboardSearch(const QString &search)
{
    settle();
    if (!model() || search.isEmpty() || m_shownRows == 0)
        return;
    const bool typing = m_searchTimer.isValid() && m_searchTimer.elapsed() <= QApplication::keyboardInputInterval();
    m_searchTimer.start();
    m_search = typing ? m_search + search : search;
    // A new word starts after the current row, and so does one letter typed over and over (it
    // steps through the rows that start with it).
    QString text = m_search;
    bool fromNext = !typing;
    if (text.size() > 1 && text.count(text.at(0)) == text.size()) {
        text = text.left(1);
        fromNext = true;
    }
    const QModelIndex current = currentIndex();
    const int start = current.isValid() ? qMax(0, shownRowOf(current)) : 0;
    const int column = current.isValid() ? current.column() : 0;
    for (int step = 0; step < m_shownRows; ++step) {
        // Wraps around past the last row: from row 8 of 10, starting at the next one, step 3 gives
        // (8 + 3 + 1) % 10 = 2. The last step comes back to the current row itself. Rows under
        // collapsed ones are not searched.
        const int shown = int((qint64(start) + step + (fromNext ? 1 : 0)) % m_shownRows);
        const QModelIndex cell = indexOfShownRow(shown, column);
        if (cell.data().toString().startsWith(text, Qt::CaseInsensitive)) {
            // The first match ends the search even if it is disabled; the current row then stays
            // where it was.
            if (cell.flags() & Qt::ItemIsEnabled)
                selectionModel()->setCurrentIndex(cell, selectionCommand(cell, nullptr));
            return;
        }
    }
}

// --- keyboard and mouse -----------------------------------------------------------------------

void GridTreeView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && model()) {
        switch (event->key()) {
        case Qt::Key_Asterisk:
            // expandUnder leaves the layout alone, and expand returns early when the row is
            // already open, so the runs are marked dirty and the geometry refreshed here in either
            // case.
            expandUnder(current.siblingAtColumn(0));
            if (model()->hasChildren(current.siblingAtColumn(0)))
                expand(current);
            m_runsDirty = true;
            updateGeometries();
            viewport()->update();
            break;
        case Qt::Key_Plus: expand(current); break;
        case Qt::Key_Minus: collapse(current); break;
        default: break;
        }
    }
    // The keys handled above go on to the base class too, which also leads arrows to moveCursor
    // and typed text to keyboardSearch.
    QAbstractItemView::keyPressEvent(event);
}

void GridTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    if (event->button() == Qt::LeftButton && isGroupRow(index)
        && expandSignRect(index).adjusted(-2, -2, 2, 2).contains(position)) {
        // The base class does not see this press, so opening a row by its sign leaves the current
        // row and the selection alone. The sign's target is 2 pixels larger on each side.
        toggle(index.siblingAtColumn(0));
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void GridTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    const bool left = event->button() == Qt::LeftButton;
    if (left && isGroupRow(index) && expandSignRect(index).adjusted(-2, -2, 2, 2).contains(position)) {
        // The second of two quick clicks arrives as a double click; handled as a press, it toggles
        // the row again.
        mousePressEvent(event); // the sign's second click
    } else {
        // Persistent, because the base call emits doubleClicked and a slot may change the model
        // before the index is used again.
        const QPersistentModelIndex row = index.siblingAtColumn(0);
        QAbstractItemView::mouseDoubleClickEvent(event);
        // A double click on a row with children opens or closes it, as in a tree.
        if (left && row.isValid() && state() == NoState && model()->hasChildren(row))
            toggle(row);
    }
    // Emitted after a left double click on empty space or on a sign as well, not just on a cell.
    if (left)
        emit doubleClickedAnywhere();
}

void GridTreeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cached height was measured with the old font and style.
        m_rowHeight = -1;
        scheduleDelayedItemsLayout();
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace talqo::ui
