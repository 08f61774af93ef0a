#pragma once

#include "Value.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// Where the demo plant's rows go: the embedded database (an INSERT per row) or a server's bulk
// load. Rows of several tables come interleaved, a day at a time.
class DemoRowSink
{
public:
    virtual ~DemoRowSink();
    // The rows of `table` (schema.table, upper case) with these columns come next; a handle for
    // write(). Called once per table, before its first row.
    virtual int open(const QString &table, const QStringList &columns) = 0;
    // One row: a value per column of the table's open(). Throws EngineError.
    virtual void write(int handle, const QVector<engine::Value> &values) = 0;
};

// Writes the demo plant into a new suite database: three companies, their lines, users and grants,
// families, groups and products, and at scale > 0 some months of production (three unless told) up to `today`
// (production tables with items, orders, deboning weighings, labelled lots with their
// cancellations, reversals, reprocessing and reprints, product weighings, stock movements and daily
// costs). Deterministic: the same options give the same rows. Scale 0 writes nothing at all.
class DemoDataGenerator
{
public:
    struct Options
    {
        double scale = 1.0; // multiplies the daily volumes
        int months = 3; // length of the period: 91 days every three months (13 weeks each)
        quint64 seed = 1;
        QString user; // a database user granted some lines and companies (upper case)
        QDate today; // last day of the period; invalid: the current date
    };

    DemoDataGenerator(engine::Connection &connection, const Options &options);
    // A generator with no database of its own, for writeRows().
    explicit DemoDataGenerator(const Options &options);

    // Writes every row into the database in one transaction, restarts the tables' sequences after
    // the keys written and gathers the planner's statistics. Throws EngineError.
    void generate();
    // Hands every row to `sink`, in the order generate() writes them; nothing else. Afterwards
    // nextKeys() tells where the sequences must continue.
    void writeRows(DemoRowSink &sink);

    // Each key sequence (schema.name) with the value it must give next, after writeRows().
    const QList<std::pair<QString, qint64>> &nextKeys() const { return m_nextKeys; }
    // Every table that a plant may hold rows of (schema.table).
    static const QStringList &tables();

    // Rows written, by table name.
    const QMap<QString, qint64> &rowCounts() const { return m_counts; }
    qint64 totalRows() const;

private:
    engine::Connection *m_connection = nullptr;
    Options m_options;
    QMap<QString, qint64> m_counts;
    QList<std::pair<QString, qint64>> m_nextKeys;
};

} // namespace talqo::suitedb
