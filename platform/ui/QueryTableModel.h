#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <optional>
#include <vector>

#include "DataSource.h"
#include "Query.h" // DataSource.h hands out its query by a pointer that needs the whole class

namespace talqo::ui {

// A flat table over the query that a data source carries: one row per result row, one column per
// binding. Cells are read from the query's in-memory rows when asked for, so a large result costs
// nothing until it is shown. Display texts come from the fields' display formats.
//
// The model follows the data source: opening, closing or replacing its query resets the model;
// a cell changed in the query's cache (or a field's display format) updates the bound columns.
// Edits reach the query's local cache only (Query::setCachedValue), and only through a data
// source that allows editing.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        QueryRowRole = Qt::UserRole + 1, // int: the row's position in the query
        ValueRole,                       // data::Variant: the cell as the query holds it
        KeyRole,                         // the value for grouping and ordering (dates as day counts)
    };

    // A grid column's tie to the query: by field name when one is given, else by position.
    struct Column
    {
        QString fieldName;
        int fieldIndex = -1;
        std::optional<QString> caption; // when not given, the field's name
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool editable = false;
        bool checkBox = false; // shown as a check box, checked when the value reads checkedValue
        QString checkedValue = QStringLiteral("1");
        QString uncheckedValue = QStringLiteral("0");
    };

    explicit QueryTableModel(QObject *parent = nullptr);

    data::DataSource *dataSource() const { return m_source; }
    void setDataSource(data::DataSource *source);
    // The data source's query, open or not.
    data::Query *query() const;

    const QList<Column> &columns() const { return m_columns; }
    void setColumns(const QList<Column> &columns);
    int addColumn(const Column &column);
    void setColumn(int index, const Column &column);
    // The query field the column reads while the query is open; -1 when it reads none.
    int fieldIndexOf(int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void reset();
    void resolveBindings();
    void queryDataChanged(int row, int field);
    bool isChecked(int row, int field, const Column &column) const;
    bool canEdit(const QModelIndex &index) const;

    QPointer<data::DataSource> m_source;
    QList<Column> m_columns;
    std::vector<int> m_fieldOf; // per column, resolved when the query opens
    int m_rows = 0;             // taken at reset, so that the count never changes unannounced
};

} // namespace talqo::ui
