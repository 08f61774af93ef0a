/*
 * Builds a local catalogue of the server's schema as an in-memory database. serverCatalog probes
 * for the stored definitions; when the table exists, openServerCatalog reads them and replays them
 * locally, otherwise baseObjectsCatalog supplies the result.
 */
#include "PgCatalog.h"

#include "Connection.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgServerSession.h"

namespace talqo::data {

std::unique_ptr<engine::Connection> openServerCatalog(PgConnection &server)
{
    QStringList texts;
    try {
        auto ddl = server.prepare(QStringLiteral("SELECT oracle_text FROM talqo_ora.catalog_ddl ORDER BY ordinal"));
        ddl->execute();
        while (ddl->next())
            texts << ddl->value(0).text;
    } catch (const engine::EngineError &e) {
        // Only a missing table is reworded; other errors, such as a lost connection, pass through
        // unchanged.
        if (e.code() != engine::ErrorCode::TableNotFound)
            throw;
        throw engine::EngineError(engine::ErrorCode::TableNotFound,
                                  QStringLiteral("the server holds no suite catalogue (talqo_ora.catalog_ddl): "
                                                 "the suite's schema is not installed there"));
    }
    engine::Connection::Options options;
    // A SQLite memory database lives only as long as its connection, so the returned pointer owns
    // the whole catalogue.
    options.file = QStringLiteral(":memory:");
    options.create = true;
    auto catalog = engine::Connection::open(options);
    // Runs in the order of the ordinal column; a definition that fails ends the build with its
    // error.
    for (const QString &text : texts)
        catalog->execute(text);
    return catalog;
}

std::unique_ptr<engine::Connection> serverCatalog(PgConnection &server)
{
    // to_regclass yields NULL for an unknown name instead of raising an error, so a missing table
    // does not abort a transaction open on the server.
    auto probe = server.prepare(QStringLiteral("SELECT to_regclass('talqo_ora.catalog_ddl') IS NOT NULL"));
    probe->execute();
    const bool kept = probe->next() && probe->value(0).integer != 0;
    // Release the probe before the server connection is used for the next statements.
    probe.reset();
    return kept ? openServerCatalog(server) : baseObjectsCatalog(server);
}

} // namespace talqo::data
