#pragma once

#include "Value.h"

#include <QVector>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// The server side of an online accounting posting, as far as the suite's error handling sees it.
// A posting records each inconsistency it finds in the session's posting state (package state:
// per session, untouched by rollbacks) and, when it ends with any, fails with an application error
// whose text holds "CTB_ONLINE". The error handling then asks for the inconsistencies to be written
// to the session's TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO and finally for the state to be cleared.
//
// Routines:
//   TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(empresa, data, chave, especie,
//                                                               documento, descricao_erro)
//   TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.FINALIZA   raises ORA-20100 "CTB_ONLINE ..." when any
//                                                  inconsistency was recorded
//   TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA  writes the recorded ones to the
//                                                  session's table, replacing what it held
//   TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA   forgets the recorded ones
class OnlinePosting
{
public:
    static constexpr int FailureCode = 20100;

    static void registerRoutines();

    static void recordInconsistency(engine::Connection &connection,
                                    const QVector<engine::Value> &arguments);
    static void finish(engine::Connection &connection);
    static int recordedCount(const engine::Connection &connection);
    static void writeInconsistencies(engine::Connection &connection);
    static void clear(engine::Connection &connection);
};

} // namespace talqo::suitedb
