#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <vector>

namespace talqo::ui {

// Groups the rows of a flat source table by the values of one or more of its columns: each
// distinct value becomes a group row whose children are the next level's groups or, at the last
// level, the source rows of that value in source order. Groups are ordered by value, ascending,
// nulls first. Without grouping columns the proxy is the source table unchanged.
//
// Group rows have the source's columns; column 0 reads "Caption : value" (the grouping column's
// header and the display text of the group's first row), the others are empty. Values are compared
// through keyRole (numbers and dates by value, text by text).
//
// Any structural change of the source, or a change of a grouping column's values, rebuilds the
// groups (a model reset); other changes of cells pass through.
class GroupingProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum Role {
        GroupRowRole = Qt::UserRole + 100, // bool: the row is a group row
        GroupLevelRole,                    // int: 0 for the outermost groups; -1 on data rows
        GroupValueRole,                    // the group's key value
    };

    explicit GroupingProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    const QList<int> &groupColumns() const { return m_groupColumns; }
    // Source columns to group by, outermost first.
    void setGroupColumns(const QList<int> &columns);

    int keyRole() const { return m_keyRole; }
    void setKeyRole(int role);

    bool isGroupRow(const QModelIndex &index) const;
    // Source rows under an index in display order (a data row gives itself; the root gives all).
    QList<int> sourceRowsUnder(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    // Orders key values: nulls first, numbers by value, dates by time, anything else as text.
    static bool keyLess(const QVariant &a, const QVariant &b);

private:
    // Node 0 is the root; a node at level L < depth holds groups, at the last level source rows.
    struct Node
    {
        int parent = -1;
        int row = 0; // position among the parent's groups
        int level = 0;
        int firstSourceRow = -1;
        QVariant key;
        std::vector<int> groups;
        std::vector<int> rows;
    };

    void build();
    // The group of `key` under `node`, made (in key order) when there is none yet.
    int groupFor(int node, const QVariant &key, int sourceRow);
    void rebuild();
    void beginRebuild();
    void endRebuild();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    int depth() const { return int(m_groupColumns.size()); }
    bool holdsGroups(const Node &node) const { return node.level < depth(); }
    int childCount(const Node &node) const;
    // The node a group row stands for.
    int groupNodeOf(const QModelIndex &index) const;
    void collectRows(int node, QList<int> &rows) const;

    // The source as set: sourceModel() looks up Qt's shared empty model on every call, which a
    // layout of a million rows pays several times per row.
    QAbstractItemModel *m_source = nullptr;
    QList<int> m_groupColumns;
    int m_keyRole = Qt::EditRole;
    std::vector<Node> m_nodes;
    // Grouped only: per source row, its last-level node and its place there.
    std::vector<int> m_leafOf;
    std::vector<int> m_posInLeaf;
    int m_flatRows = 0; // ungrouped: the source's rows, row for row
    bool m_resetting = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace talqo::ui
