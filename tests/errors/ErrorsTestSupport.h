#pragma once

// Shared by the error window's and the listing's tests: a session prepared as the host prepares
// it, adopted by a connection object "Data_Base" as the module's Database1 adopts the host's
// handle; failed online postings driven through the suite's server routines; and the accounting
// package's two procedures wrapped, so that a test sees whether they ran and can make one fail.

#include "../database/SessionTestSupport.h"

#include "Database.h"
#include "EngineError.h"
#include "OnlinePosting.h"
#include "Query.h"
#include "ServerObjects.h"

#include <memory>

namespace errorstest {

using namespace talqo;

// Calls of GRAVA_INCONSISTENCIA and ZERA_INCONSISTENCIA, counted; a failing one raises the error
// of a lost connection before doing anything.
struct AccountingProbe
{
    int stored = 0;
    int cleared = 0;
    bool failStoring = false;
    bool failClearing = false;

    static AccountingProbe &instance()
    {
        static AccountingProbe probe;
        return probe;
    }
    void reset() { *this = AccountingProbe(); }

    // Replaces the suite's procedures by wrappers around them; run after registerServerObjects.
    static void install()
    {
        using engine::Connection;
        using Args = QVector<engine::Value>;
        engine::ServerObjects::addProcedure(
                QStringLiteral("TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
                [](Connection &c, const Args &) {
                    if (instance().failStoring)
                        throw engine::EngineError(
                                3113, QStringLiteral("end-of-file on communication channel"));
                    ++instance().stored;
                    suitedb::OnlinePosting::writeInconsistencies(c);
                });
        engine::ServerObjects::addProcedure(
                QStringLiteral("TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
                [](Connection &c, const Args &) {
                    if (instance().failClearing)
                        throw engine::EngineError(
                                3113, QStringLiteral("end-of-file on communication channel"));
                    ++instance().cleared;
                    suitedb::OnlinePosting::clear(c);
                });
    }
};

struct Inconsistency
{
    int empresa;
    QString data; // DD/MM/YYYY
    int chave;
    QString especie;
    QString documento;
    QString descricao;
};

class ErrorsDatabase
{
public:
    explicit ErrorsDatabase(int company = 1)
        : m_fixture(sessiontest::companies()), m_handle(sessiontest::hostHandle(m_fixture, company))
    {
        m_database.setDatabaseName(QStringLiteral("Data_Base"));
        m_database.setHandle(m_handle.get());
    }

    engine::Connection &connection() { return m_handle->connection(); }
    data::Database &database() { return m_database; }
    const suitedb::SuiteFixture &fixture() const { return m_fixture; }

    // Runs a statement on "Data_Base" as a window's handler would.
    void run(const QString &statement)
    {
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql({statement});
        query.execSQL();
    }

    // An online posting finds an inconsistency (bound values, not spliced text).
    void record(const Inconsistency &i)
    {
        data::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql({QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(:EMPRESA, "
                "TO_DATE(:DATA, 'DD/MM/YYYY'), :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO); END;")});
        query.paramByName(QStringLiteral("EMPRESA")).setAsInteger(i.empresa);
        query.paramByName(QStringLiteral("DATA")).setAsString(i.data);
        query.paramByName(QStringLiteral("CHAVE")).setAsInteger(i.chave);
        query.paramByName(QStringLiteral("ESPECIE")).setAsString(i.especie);
        query.paramByName(QStringLiteral("DOCUMENTO")).setAsString(i.documento);
        query.paramByName(QStringLiteral("DESCRICAO")).setAsString(i.descricao);
        query.execSQL();
    }
    // The posting ends: with inconsistencies recorded it fails with "ORA-20100: CTB_ONLINE - ...".
    void finishPosting()
    {
        run(QStringLiteral("BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA; END;"));
    }
    int recordedCount() { return suitedb::OnlinePosting::recordedCount(connection()); }
    int storedCount()
    {
        return sessiontest::column(connection(),
                                   QStringLiteral("SELECT COUNT(*) FROM "
                                                  "TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                .first()
                .toInt();
    }
    // The connection is gone: no handle, and nothing to connect to by itself.
    void loseConnection()
    {
        m_database.setHandle(nullptr);
        m_database.setParams({QStringLiteral("SERVER NAME=/nonexistent/suite.db")});
    }

private:
    suitedb::SuiteFixture m_fixture;
    std::unique_ptr<data::DatabaseHandle> m_handle;
    data::Database m_database;
};

} // namespace errorstest
