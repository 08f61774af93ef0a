#pragma once

#include "EngineError.h"

#include <QMap>
#include <QString>
#include <memory>

namespace talqo::data {
class PgConnection;
}

namespace talqo::suitedb {

class DemoDataGenerator;

// The database is not one the demo plant may be written to (no suite schema, or a plant already
// there); nothing was changed.
class DemoLoadRefused : public engine::EngineError
{
public:
    explicit DemoLoadRefused(const QString &message) : EngineError(20000, message) {}
};

// Writes the demo plant into a suite database on a PostgreSQL server through its bulk load
// (COPY ... FROM STDIN): the same rows as the embedded database gets from the same options.
//
// The generator hands its rows over a day at a time, interleaved across tables, while a COPY
// holds its connection until it ends; so each table is loaded on a connection of its own, each
// in its own transaction, all of them open until every row has been sent. The server's processes
// take the rows in while the generator makes the next ones (on a machine of two cores, the load
// runs beside the generation rather than after it). Only when every COPY has ended without error
// are the transactions committed, the sequences set past the keys written and the tables
// analysed; a failure before that leaves the database as it was.
//
// The connection string is read by libpq alone (never spliced into a statement or a message); the
// login must be allowed to write the suite's tables (the superuser that installed the suite, or
// the schemas' owner).
class ServerDemoLoad
{
public:
    // Connects (EngineError, PgError for what the server says).
    explicit ServerDemoLoad(const QString &connectionString);
    ~ServerDemoLoad();

    ServerDemoLoad(const ServerDemoLoad &) = delete;
    ServerDemoLoad &operator=(const ServerDemoLoad &) = delete;

    // Throws DemoLoadRefused when the database lacks the suite's schema or one of the plant's
    // tables, or (unless `replace`) when one of the plant's tables already holds rows.
    void check(bool replace);

    // Checks as check() does, then writes the generator's rows; with `replace`, the plant's tables
    // are emptied in the same transactions that load them. Throws DemoLoadRefused, EngineError.
    void load(DemoDataGenerator &generator, bool replace);

private:
    QString m_connectionString;
    std::unique_ptr<data::PgConnection> m_control;
};

// schema.table (or schema.sequence) as the server names it: each part quoted.
QString serverObjectName(const QString &name);

} // namespace talqo::suitedb
