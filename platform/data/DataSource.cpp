/*
 * Relays the signals of whichever query is set, so bound controls need not reconnect when it is
 * replaced.
 */
#include "DataSource.h"

#include "Query.h"

namespace talqo::data {

DataSource::DataSource(QObject *parent) : QObject(parent) { }

void DataSource::setDataSet(Query *query)
{
    if (query == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = query;
    if (query) {
        connect(query, &Query::opened, this, &DataSource::opened);
        connect(query, &Query::closed, this, &DataSource::closed);
        connect(query, &Query::currentRowChanged, this, &DataSource::currentRowChanged);
        connect(query, &Query::dataChanged, this, &DataSource::dataChanged);
        // The QPointer is already null when destroyed arrives, so controls that ask dataSet() find
        // none.
        connect(query, &QObject::destroyed, this, &DataSource::dataSetChanged);
    }
    emit dataSetChanged();
}

} // namespace talqo::data
