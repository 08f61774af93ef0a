#pragma once

#include "Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace talqo::data {

class PgConnection;

// Rows written into one table of a PostgreSQL server by its bulk load (COPY ... FROM STDIN),
// many times faster than an INSERT per row. Values are engine values converted as bound
// parameters are (pg::toParameter): numbers exact, dates to the second, text '' as NULL.
//
// Table and column names are given as names (upper case as Oracle stores unquoted ones, say) and
// quoted here; nothing else of the caller's reaches the statement text. Rows go to the server in
// blocks as they are added; finish() ends the load and reports what the server made of it (a
// constraint violated, a value a column refuses) as a PgError. A load neither finished nor
// failed is abandoned when the object goes: the server keeps none of its rows.
//
// While the load runs, the connection serves nothing else.
class PgCopyIn
{
public:
    // schema may be empty (the search path decides). Throws PgError when the server refuses the
    // COPY (no such table or column).
    PgCopyIn(PgConnection &connection, const QString &schema, const QString &table,
             const QStringList &columns);
    ~PgCopyIn();

    PgCopyIn(const PgCopyIn &) = delete;
    PgCopyIn &operator=(const PgCopyIn &) = delete;

    // One row: a value per column, in the columns' order (std::invalid_argument otherwise).
    void addRow(const std::vector<engine::Value> &values);
    // Ends the load; the rows the server took. Throws PgError.
    qint64 finish();

    // A name as a quoted PostgreSQL identifier ("A""B" for A"B).
    static QString quoteIdentifier(const QString &name);

private:
    void flush();
    [[noreturn]] void fail();

    PgConnection &m_connection;
    int m_columns = 0;
    QByteArray m_buffer;
    qint64 m_rows = 0;
    bool m_open = false;
};

} // namespace talqo::data
