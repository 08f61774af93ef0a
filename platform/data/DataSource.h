#pragma once

#include <QObject>
#include <QPointer>

namespace talqo::data {

class Query;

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

    // Controls may edit only when enabled (the lookup lists' sources do not allow editing).
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

Q_SIGNALS:
    void dataSetChanged();
    void opened();
    void closed();
    void currentRowChanged(int row);
    void dataChanged(int row, int column);

private:
    QPointer<Query> m_dataSet;
    bool m_enabled = true;
};

} // namespace talqo::data
