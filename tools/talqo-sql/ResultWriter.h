#pragma once

#include "Value.h"

#include <QList>
#include <QStringList>
#include <QTextStream>
#include <QVector>

namespace talqo::tools {

// Writes the rows of one query result to a console, as CSV or as an aligned table for people.
// CSV: a header line of column names, one line per row (fields as csvField/csvLine write them),
// then an empty line. Table: names over dashes, numbers aligned right, then the row count.
// CSV rows go out as they come; a table is held until end() to measure its columns.
class ResultWriter
{
public:
    enum class Format { Table, Csv };

    ResultWriter(QTextStream &out, Format format);

    void begin(const QStringList &columns);
    void addRow(const QVector<engine::Value> &row);
    void end();

private:
    void writeTable();

    QTextStream &m_out;
    Format m_format;
    QStringList m_columns;
    QList<QVector<engine::Value>> m_rows;
    qint64 m_rowCount = 0;
};

} // namespace talqo::tools
