// The statements of the "Produção", "Reprocesso", "Reimpressão" and "Rendimento" tabs over a
// period of a suite database, through the data layer and directly on SQLite (see
// StatementBench.h).
//
//   bench_producao DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//                     [--formato A|S] [--runs N] [--plan] [--translated]
//
// Without --from/--to the period is the 30 days that end on the production day of the last lot.
#include "ProducaoStatement.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "StatementBench.h"

using namespace talqo;

int main(int argc, char **argv)
{
    return runStatementBench(
            argc, argv,
            {QStringLiteral("Times the production tabs' statements: data layer vs direct SQLite."),
             QStringLiteral("SELECT MAX(DATA_PRODUCAO) FROM TALQO_PCP.LOTE_ENTRADA"),
             "lots",
             {{"Q_Producao", deboning::producaoSql(), deboning::formatProducaoFields},
              {"Q_Reprocesso", deboning::reprocessoSql(), deboning::formatReprocessoFields},
              {"qryReimpressao", deboning::reimpressaoSql(), deboning::formatReimpressaoFields},
              {"Q_Rendimento", deboning::rendimentoSql(), deboning::formatRendimentoFields}}});
}
