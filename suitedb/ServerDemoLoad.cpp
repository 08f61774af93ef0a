#include "ServerDemoLoad.h"

#include "DemoDataGenerator.h"
#include "PgConnection.h"
#include "PgCopy.h"

#include <map>
#include <vector>

namespace talqo::suitedb {

namespace {

// The first value of a query's first row, as text (a null text for no row).
QString firstValue(data::PgConnection &server, const QString &sql, const QString &parameter = {})
{
    QList<data::PgParameter> parameters;
    if (!parameter.isNull())
        parameters.push_back({QStringLiteral("P1"), {1}, data::pg::TypeOid::Text});
    auto s = server.prepare(sql, parameters);
    if (!parameter.isNull())
        s->bind(QStringLiteral("P1"), engine::Value::fromText(parameter));
    s->execute();
    QString out;
    if (s->next())
        out = s->value(0).text;
    while (s->next()) {
    }
    return out;
}

// Runs a statement on a connection in a transaction, rolling it back when the object goes
// without commit().
class OpenTransaction
{
public:
    explicit OpenTransaction(data::PgConnection &connection) : m_connection(connection)
    {
        m_connection.execute(QStringLiteral("BEGIN"));
    }
    ~OpenTransaction()
    {
        if (m_open && m_connection.isConnected()) {
            try {
                m_connection.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The load's own error is the one to report.
            }
        }
    }
    void commit()
    {
        m_connection.execute(QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    data::PgConnection &m_connection;
    bool m_open = true;
};

// The sink of the server: a connection, a transaction and a COPY per table.
class CopySink : public DemoRowSink
{
public:
    CopySink(const QString &connectionString, bool replace)
        : m_connectionString(connectionString), m_replace(replace)
    {
    }

    int open(const QString &table, const QStringList &columns) override
    {
        Load load;
        load.table = table;
        load.connection = std::make_unique<data::PgConnection>(m_connectionString);
        // Bulk load: no wait for the disk at each commit, which the load has only one of.
        load.connection->execute(QStringLiteral("SET synchronous_commit = off"));
        load.transaction = std::make_unique<OpenTransaction>(*load.connection);
        if (m_replace)
            load.connection->execute(QStringLiteral("TRUNCATE TABLE %1").arg(serverObjectName(table)));
        const qsizetype dot = table.indexOf(u'.');
        load.copy = std::make_unique<data::PgCopyIn>(*load.connection, table.left(dot), table.mid(dot + 1), columns);
        m_loads.push_back(std::move(load));
        return int(m_loads.size()) - 1;
    }

    void write(int handle, const QVector<engine::Value> &values) override
    {
        m_row.assign(values.begin(), values.end());
        m_loads[size_t(handle)].copy->addRow(m_row);
    }

    // Ends every COPY (the server's verdict on each table's rows), then commits them all.
    void finish()
    {
        for (Load &load : m_loads)
            load.copy->finish();
        for (Load &load : m_loads)
            load.transaction->commit();
    }

    QStringList tables() const
    {
        QStringList out;
        for (const Load &load : m_loads)
            out << load.table;
        return out;
    }

private:
    struct Load
    {
        QString table;
        std::unique_ptr<data::PgConnection> connection;
        std::unique_ptr<OpenTransaction> transaction;
        std::unique_ptr<data::PgCopyIn> copy;
    };
    QString m_connectionString;
    bool m_replace;
    std::vector<Load> m_loads;
    std::vector<engine::Value> m_row;
};

} // namespace

QString serverObjectName(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return data::PgCopyIn::quoteIdentifier(name);
    return data::PgCopyIn::quoteIdentifier(name.left(dot)) + u'.' + data::PgCopyIn::quoteIdentifier(name.mid(dot + 1));
}

ServerDemoLoad::ServerDemoLoad(const QString &connectionString)
    : m_connectionString(connectionString), m_control(std::make_unique<data::PgConnection>(connectionString))
{
}

ServerDemoLoad::~ServerDemoLoad() = default;

void ServerDemoLoad::check(bool replace)
{
    const QString database = firstValue(*m_control, QStringLiteral("SELECT current_database()::text"));
    const QString install = QStringLiteral("install it first with talqo-sql --server CONNINFO --create-schema");
    if (firstValue(*m_control, QStringLiteral("SELECT to_regclass('talqo_ora.catalog_ddl')::text")).isNull())
        throw DemoLoadRefused(QStringLiteral("database %1 does not hold the suite's schema: %2").arg(database, install));
    QStringList present;
    for (const QString &table : DemoDataGenerator::tables()) {
        // The name is the plant's own, quoted; it reaches the server as a bound value.
        if (firstValue(*m_control, QStringLiteral("SELECT to_regclass($1)::text"), serverObjectName(table)).isNull())
            throw DemoLoadRefused(QStringLiteral("database %1 has no table %2: the suite's schema is not the one "
                                                 "this program writes (%3)")
                                          .arg(database, table, install));
        if (!replace
            && !firstValue(*m_control, QStringLiteral("SELECT 'x' FROM %1 LIMIT 1").arg(serverObjectName(table))).isNull())
            present << table;
    }
    if (!present.isEmpty())
        throw DemoLoadRefused(QStringLiteral("database %1 already holds a plant (rows in %2); --force replaces it")
                                      .arg(database, present.join(QStringLiteral(", "))));
}

void ServerDemoLoad::load(DemoDataGenerator &generator, bool replace)
{
    check(replace);
    CopySink sink(m_connectionString, replace);
    generator.writeRows(sink);

    // Tables this plant has no rows for lose those of the plant it replaces; the sequences go
    // past the keys written. Both in the control session's own transaction, committed with the
    // loads.
    OpenTransaction control(*m_control);
    if (replace) {
        const QStringList loaded = sink.tables();
        for (const QString &table : DemoDataGenerator::tables()) {
            if (!loaded.contains(table))
                m_control->execute(QStringLiteral("TRUNCATE TABLE %1").arg(serverObjectName(table)));
        }
    }
    for (const auto &[sequence, next] : generator.nextKeys()) {
        auto s = m_control->prepare(QStringLiteral("SELECT setval($1::regclass, $2, false)"),
                                    {{QStringLiteral("NAME"), {1}, data::pg::TypeOid::Text},
                                     {QStringLiteral("NEXT"), {2}, data::pg::TypeOid::Int8}});
        s->bind(QStringLiteral("NAME"), engine::Value::fromText(serverObjectName(sequence)));
        s->bind(QStringLiteral("NEXT"), engine::Value::fromInteger(next));
        s->execute();
        while (s->next()) {
        }
    }
    sink.finish();
    control.commit();

    // The planner's statistics for the tables loaded, so that the statements choose their plans
    // by the real sizes of the tables.
    for (const QString &table : sink.tables())
        m_control->execute(QStringLiteral("ANALYZE %1").arg(serverObjectName(table)));
}

} // namespace talqo::suitedb
