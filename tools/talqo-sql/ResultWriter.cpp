/*
 * Turns rows of engine values into console text in one of two formats fixed at construction. The
 * calls go begin(), addRow() for each row, then end(); one object can serve many results in turn,
 * since begin() resets the columns, the held rows and the count. For CSV, addRow() formats and
 * writes the row at once. For a table it just stores the row, and end() hands the layout to
 * writeTable().
 */
#include "ResultWriter.h"

#include "CsvWriter.h"

namespace talqo::tools {

using engine::Value;

ResultWriter::ResultWriter(QTextStream &out, Format format) : m_out(out), m_format(format) { }

void ResultWriter::begin(const QStringList &columns)
{
    m_columns = columns;
    m_rows.clear();
    m_rowCount = 0;
    if (m_format == Format::Csv)
        m_out << engine::csvLine(columns) << '\n';
}

void ResultWriter::addRow(const QVector<Value> &row)
{
    ++m_rowCount;
    if (m_format == Format::Table) {
        m_rows.append(row);
        return;
    }
    QStringList fields;
    fields.reserve(row.size());
    for (const Value &value : row)
        fields.append(engine::csvField(value));
    m_out << engine::csvLine(fields) << '\n';
}

void ResultWriter::end()
{
    if (m_format == Format::Table)
        writeTable();
    else
        m_out << '\n';
    m_out.flush();
    m_rows.clear();
}

void ResultWriter::writeTable()
{
    // An empty table shows neither names nor dashes, unlike CSV, whose header has already gone out
    // in begin().
    if (m_rowCount == 0) {
        m_out << "no rows selected\n\n";
        return;
    }
    const qsizetype columnCount = m_columns.size();
    // Cells as text on one line each; a column is numeric when all its values are numbers.
    QList<QStringList> cells;
    // Nulls do not change this flag, so a column holding nothing but nulls stays numeric and is
    // aligned right.
    QVector<bool> numeric(columnCount, true);
    QVector<qsizetype> widths(columnCount);
    for (qsizetype c = 0; c < columnCount; ++c)
        widths[c] = m_columns[c].size();
    for (const QVector<Value> &row : std::as_const(m_rows)) {
        QStringList line;
        for (qsizetype c = 0; c < columnCount; ++c) {
            // A short row is padded with nulls and extra values are ignored, so writeLine() can
            // index columnCount cells in each line.
            const Value value = c < row.size() ? row[c] : Value::null();
            QString text = engine::csvField(value);
            // Replaced before measuring, so the width fits the printed text: "a\r\nb" becomes "a
            // b", four characters.
            text.replace(u'\r', u' ').replace(u'\n', u' ');
            if (!value.isNull() && !value.isNumber())
                numeric[c] = false;
            widths[c] = qMax(widths[c], text.size());
            line.append(text);
        }
        cells.append(line);
    }
    auto writeLine = [&](const QStringList &line) {
        QString text;
        for (qsizetype c = 0; c < columnCount; ++c) {
            if (c > 0)
                text += QStringLiteral("  ");
            text += numeric[c] ? line[c].rightJustified(widths[c], u' ')
                               : line[c].leftJustified(widths[c], u' ');
        }
        while (text.endsWith(u' '))
            text.chop(1);
        m_out << text << '\n';
    };
    writeLine(m_columns);
    QStringList rule;
    for (qsizetype c = 0; c < columnCount; ++c)
        rule.append(QString(widths[c], u'-'));
    writeLine(rule);
    for (const QStringList &line : std::as_const(cells))
        writeLine(line);
    m_out << '\n';
    if (m_rowCount == 1)
        m_out << "1 row selected.\n";
    else
        m_out << m_rowCount << " rows selected.\n";
    m_out << '\n';
}

} // namespace talqo::tools
