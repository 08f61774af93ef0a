#pragma once

#include "Query.h" // QPointer<Query> needs the complete type

#include <QObject>
#include <QPointer>

namespace talqo::data {

// Links a query to data-aware controls: a control binds to the data source and follows whatever
// query it carries, so replacing the query (or the query being destroyed) reaches every control.
// The query's signals are passed on unchanged.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    Query *dataSet() const { return m_dataSet; }
    void setDataSet(Query *query);

    // Whether controls may change values through this source (lookup lists' sources do not).
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }

Q_SIGNALS:
    void dataSetChanged();
    void opened();
    void closed();
    void currentRowChanged(int row);
    void dataChanged(int row, int column);

private:
    QPointer<Query> m_dataSet;
    bool m_allowsEditing = true;
};

} // namespace talqo::data
