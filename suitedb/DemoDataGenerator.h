#pragma once

#include <QDate>
#include <QMap>
#include <QString>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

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

    // Writes every row in one transaction. Throws EngineError.
    void generate();

    // Rows written, by table name.
    const QMap<QString, qint64> &rowCounts() const { return m_counts; }
    qint64 totalRows() const;

private:
    engine::Connection &m_connection;
    Options m_options;
    QMap<QString, qint64> m_counts;
};

} // namespace talqo::suitedb
