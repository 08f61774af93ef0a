/*
 * Turns a flat source table into a tree of nodes kept in one vector, where an index's internal id
 * is the number of the node that holds the row, not of the row itself. build() reads the key cells
 * and lets groupFor() find or make a group per level; the mapping methods go between proxy and
 * source through the leaf tables. Structural signals of the source come in pairs around a change:
 * beginRebuild() opens a model reset, endRebuild() builds the nodes anew and closes it. Without
 * grouping columns the root alone stands in and rows map by number.
 */
#include "GroupingProxyModel.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

namespace talqo::ui {

namespace {

// Kinds of key values in their ordering: null, number, date, text.
int kindOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return 1;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return 2;
    default: return 3;
    }
}

// Groups with more rows than this get one notification per leaf rather than one per row.
constexpr int RowByRowLimit = 64;

} // namespace

GroupingProxyModel::GroupingProxyModel(QObject *parent) : QAbstractProxyModel(parent)
{
    m_nodes.resize(1);
}

// Two keys share a group when neither is less than the other, so two nulls meet in one group.
// Differing kinds are settled by kind alone: the number 10 comes before the text "2".
bool GroupingProxyModel::keyLess(const QVariant &a, const QVariant &b)
{
    const int ka = kindOf(a);
    const int kb = kindOf(b);
    if (ka != kb)
        return ka < kb;
    switch (ka) {
    case 0: return false;
    case 1: return a.toDouble() < b.toDouble();
    case 2: return a.toDateTime() < b.toDateTime();
    // Text of digits is not read as a number: "10" comes before "9".
    default: return a.toString() < b.toString();
    }
}

void GroupingProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // The old source must stop calling first, or its signals would rebuild the groups of the new
    // one.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();

    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    m_source = source;
    if (source) {
        auto begin = [this] { beginRebuild(); };
        auto end = [this] { endRebuild(); };
        using M = QAbstractItemModel;
        m_connections = {
                connect(source, &M::modelAboutToBeReset, this, begin),
                connect(source, &M::modelReset, this, end),
                connect(source, &M::layoutAboutToBeChanged, this, begin),
                connect(source, &M::layoutChanged, this, end),
                connect(source, &M::rowsAboutToBeInserted, this, begin),
                connect(source, &M::rowsInserted, this, end),
                connect(source, &M::rowsAboutToBeRemoved, this, begin),
                connect(source, &M::rowsRemoved, this, end),
                connect(source, &M::rowsAboutToBeMoved, this, begin),
                connect(source, &M::rowsMoved, this, end),
                connect(source, &M::columnsAboutToBeInserted, this, begin),
                connect(source, &M::columnsInserted, this, end),
                connect(source, &M::columnsAboutToBeRemoved, this, begin),
                connect(source, &M::columnsRemoved, this, end),
                connect(source, &M::columnsAboutToBeMoved, this, begin),
                connect(source, &M::columnsMoved, this, end),
                // As the base class does, without a reset: the source's owner is going away.
                connect(source, &QObject::destroyed, this,
                        [this] {
                            // Cleared before build(), which then sees no rows and leaves a lone
                            // empty root; columnCount() gives 0.
                            m_source = nullptr;
                            build();
                        }),
                connect(source, &M::dataChanged, this, &GroupingProxyModel::sourceDataChanged),
                connect(source, &M::headerDataChanged, this,
                        [this](Qt::Orientation orientation, int first, int last) {
                            for (int column : std::as_const(m_groupColumns)) {
                                if (orientation == Qt::Horizontal && column >= first && column <= last)
                                    return rebuild(); // the group rows' captions read it
                            }
                            emit headerDataChanged(orientation, first, last);
                        }),
        };
    }
    build();
    endResetModel();
}

void GroupingProxyModel::setGroupColumns(const QList<int> &columns)
{
    if (columns == m_groupColumns)
        return;
    // The reset has to open before the columns change, because depth() and with it the meaning of
    // the existing nodes follow m_groupColumns at once.
    beginRebuild();
    m_groupColumns = columns;
    endRebuild();
}

void GroupingProxyModel::setKeyRole(int role)
{
    if (role == m_keyRole)
        return;
    beginRebuild();
    m_keyRole = role;
    endRebuild();
}

void GroupingProxyModel::beginRebuild()
{
    // Source signals may nest; a second opening is ignored, and the first closing one builds and
    // ends the reset.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void GroupingProxyModel::endRebuild()
{
    if (!m_resetting)
        return;
    build();
    m_resetting = false;
    endResetModel();
}

void GroupingProxyModel::rebuild()
{
    beginRebuild();
    endRebuild();
}

void GroupingProxyModel::build()
{
    m_nodes.assign(1, Node());
    const QAbstractItemModel *source = m_source;
    const int rows = source ? source->rowCount() : 0;
    m_flatRows = 0;
    if (depth() == 0) {
        // Row r is source row r: nothing is kept per row, so that a result of ten million rows
        // reaches the view as fast as one of ten.
        m_leafOf.clear();
        m_posInLeaf.clear();
        m_flatRows = rows;
        return;
    }
    m_leafOf.assign(size_t(rows), 0);
    m_posInLeaf.assign(size_t(rows), 0);

    // Each node keeps its groups in key order as they are made. A source ordered by the grouping
    // columns (a result in its statement's order) only ever meets the last group's key or a
    // greater one, so the rows are grouped in one pass; a key out of order is placed by a binary
    // search among the groups made so far.
    for (int r = 0; r < rows; ++r) {
        int node = 0;
        for (int level = 0; level < depth(); ++level) {
            const QVariant key = source->index(r, m_groupColumns.at(level)).data(m_keyRole);
            node = groupFor(node, key, r);
        }
        Node &leaf = m_nodes[size_t(node)];
        // With one grouping column holding B, A, B, node 1 is B with source rows 0 and 2, node 2
        // is A with row 1. Source row 2 gets leaf 1 and place 1.
        m_leafOf[size_t(r)] = node;
        m_posInLeaf[size_t(r)] = int(leaf.rows.size());
        leaf.rows.push_back(r);
    }
    // Positions are set only now, since a group inserted later shifts its siblings. With keys B,
    // A, B the root's groups end as 2, 1, so A gets row 0 and B row 1.
    for (Node &node : m_nodes) {
        for (size_t i = 0; i < node.groups.size(); ++i)
            m_nodes[size_t(node.groups[i])].row = int(i);
    }
}

int GroupingProxyModel::groupFor(int node, const QVariant &key, int sourceRow)
{
    const std::vector<int> &groups = m_nodes[size_t(node)].groups;
    auto position = groups.end();
    // A key greater than the last group's leaves position at the end, so it is appended without a
    // search.
    if (!groups.empty() && !keyLess(m_nodes[size_t(groups.back())].key, key)) {
        position = std::lower_bound(groups.begin(), groups.end(), key, [this](int group, const QVariant &k) {
            return keyLess(m_nodes[size_t(group)].key, k);
        });
        // The last group is not less than the key, so the search always finds one; the first that
        // is not less is equal unless the key is less than it.
        if (!keyLess(key, m_nodes[size_t(*position)].key))
            return *position; // a group of an equal key
    }
    // Kept as an offset, because the iterator belongs to a list inside a node that push_back may
    // relocate.
    const auto offset = position - groups.begin();
    const int child = int(m_nodes.size());
    Node group;
    group.parent = node;
    // The root has level 0, so outermost groups have level 1 and their key column is
    // m_groupColumns.at(level - 1).
    group.level = m_nodes[size_t(node)].level + 1;
    group.firstSourceRow = sourceRow;
    group.key = key;
    m_nodes.push_back(std::move(group)); // invalidates `groups`
    std::vector<int> &siblings = m_nodes[size_t(node)].groups;
    siblings.insert(siblings.begin() + offset, child);
    return child;
}

void GroupingProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                           const QList<int> &roles)
{
    if (m_resetting)
        return;
    for (int column : std::as_const(m_groupColumns)) {
        // An empty list of roles means that anything may have changed. The display role counts
        // even when it is not the key role, since the captions show it.
        const bool keyMayChange = roles.isEmpty() || roles.contains(m_keyRole) || roles.contains(Qt::DisplayRole);
        if (column >= topLeft.column() && column <= bottomRight.column() && keyMayChange)
            return rebuild();
    }
    // Rows 0 to 63 differ by 63 and go one by one; rows 0 to 64 take this branch, which reports
    // whole leaves without checking which of them hold a changed row.
    if (bottomRight.row() - topLeft.row() >= RowByRowLimit) {
        for (size_t id = 0; id < m_nodes.size(); ++id) {
            const Node &node = m_nodes[id];
            // Group rows are left out: their key and caption come from the grouping columns,
            // handled above.
            if (!holdsGroups(node) && childCount(node) > 0)
                emit dataChanged(createIndex(0, topLeft.column(), quintptr(id)),
                                 createIndex(childCount(node) - 1, bottomRight.column(), quintptr(id)),
                                 roles);
        }
        return;
    }
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        // Neighbouring source rows may lie in different groups, and one dataChanged range must
        // stay under one parent.
        const QModelIndex first = mapFromSource(topLeft.siblingAtRow(r));
        emit dataChanged(first, first.siblingAtColumn(bottomRight.column()), roles);
    }
}

int GroupingProxyModel::childCount(const Node &node) const
{
    if (holdsGroups(node))
        return int(node.groups.size());
    return depth() == 0 ? m_flatRows : int(node.rows.size());
}

int GroupingProxyModel::groupNodeOf(const QModelIndex &index) const
{
    // The id names the node holding the row, so the row's own node is looked up in that node's
    // groups; a data row gives -1.
    const Node &parent = m_nodes[size_t(index.internalId())];
    return holdsGroups(parent) ? parent.groups[size_t(index.row())] : -1;
}

bool GroupingProxyModel::isGroupRow(const QModelIndex &index) const
{
    // The model is checked before the id is used, since an id of another model is no node number
    // here.
    return index.isValid() && index.model() == this && holdsGroups(m_nodes[size_t(index.internalId())]);
}

void GroupingProxyModel::collectRows(int node, QList<int> &rows) const
{
    const Node &n = m_nodes[size_t(node)];
    if (depth() == 0) {
        rows.resize(m_flatRows);
        std::iota(rows.begin(), rows.end(), 0);
        return;
    }
    if (!holdsGroups(n)) {
        rows.append(QList<int>(n.rows.begin(), n.rows.end()));
        return;
    }
    // Walking the groups in key order gives display order: keys B, A, B yield source rows 1, 0, 2.
    for (int group : n.groups)
        collectRows(group, rows);
}

QList<int> GroupingProxyModel::sourceRowsUnder(const QModelIndex &index) const
{
    QList<int> rows;
    if (!index.isValid())
        collectRows(0, rows);
    else if (isGroupRow(index))
        collectRows(groupNodeOf(index), rows);
    else
        rows.append(mapToSource(index).row());
    return rows;
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    int node = 0;
    if (parent.isValid()) {
        if (parent.column() != 0 || (node = groupNodeOf(parent)) < 0)
            return QModelIndex();
    }
    if (row >= childCount(m_nodes[size_t(node)]))
        return QModelIndex();
    return createIndex(row, column, quintptr(node));
}

QModelIndex GroupingProxyModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    // The id is the parent's own node; its index needs its place there and the id of the node
    // above it.
    const Node &node = m_nodes[size_t(child.internalId())];
    return createIndex(node.row, 0, quintptr(node.parent));
}

QModelIndex GroupingProxyModel::sibling(int row, int column, const QModelIndex &index) const
{
    return this->index(row, column, parent(index));
}

int GroupingProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return childCount(m_nodes[0]);
    if (parent.column() != 0)
        return 0;
    const int node = groupNodeOf(parent);
    return node < 0 ? 0 : childCount(m_nodes[size_t(node)]);
}

int GroupingProxyModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool GroupingProxyModel::hasChildren(const QModelIndex &parent) const
{
    // The base class would ask the source, where a group row has no counterpart.
    return rowCount(parent) > 0;
}

QVariant GroupingProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (!isGroupRow(index)) {
        if (role == GroupRowRole)
            return false;
        if (role == GroupLevelRole)
            return -1;
        return m_source->data(mapToSource(index), role);
    }
    const Node &group = m_nodes[size_t(groupNodeOf(index))];
    switch (role) {
    case GroupRowRole: return true;
    case GroupLevelRole: return group.level - 1;
    case GroupValueRole: return group.key;
    case Qt::DisplayRole: {
        if (index.column() != 0)
            return QVariant();
        const int column = m_groupColumns.at(group.level - 1);
        const QString caption = m_source->headerData(column, Qt::Horizontal).toString();
        // The key may come from another role, so rows of equal key but different display text show
        // the text of the first.
        const QString value = m_source->index(group.firstSourceRow, column).data().toString();
        return caption + QStringLiteral(" : ") + value;
    }
    default: return QVariant();
    }
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A row of the result never has children: saying so spares the view asking each of a
    // million rows for them when it lays the rows out.
    return m_source->flags(mapToSource(index)) | Qt::ItemNeverHasChildren;
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source || orientation != Qt::Horizontal)
        return QAbstractProxyModel::headerData(section, orientation, role);
    return m_source->headerData(section, orientation, role);
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // A group row has no single source row, so it maps to an invalid index.
    if (!proxyIndex.isValid() || !m_source || isGroupRow(proxyIndex))
        return QModelIndex();
    if (depth() == 0)
        return m_source->index(proxyIndex.row(), proxyIndex.column());
    const Node &leaf = m_nodes[size_t(proxyIndex.internalId())];
    // With keys B, A, B, place 1 in leaf 1 leads back to source row 2.
    return m_source->index(leaf.rows[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int row = sourceIndex.row();
    if (depth() == 0)
        return row < m_flatRows ? createIndex(row, sourceIndex.column(), quintptr(0)) : QModelIndex();
    // Rows the last build() did not see have no place yet.
    if (size_t(row) >= m_leafOf.size())
        return QModelIndex();
    return createIndex(m_posInLeaf[size_t(row)], sourceIndex.column(), quintptr(m_leafOf[size_t(row)]));
}

} // namespace talqo::ui
