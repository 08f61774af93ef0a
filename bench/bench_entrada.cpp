// The three statements of the "Entrada" tab over a period of a suite database, through the data
// layer and directly on SQLite (see StatementBench.h).
//
//   bench_entrada DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//                    [--formato A|S] [--runs N] [--plan] [--translated]
//
// Without --from/--to the period is the 30 days that end on the day of the last weighing.
#include "EntradaStatements.h"
#include "StatementBench.h"

using namespace talqo;

int main(int argc, char **argv)
{
    return runStatementBench(
            argc, argv,
            {QStringLiteral("Times the Entrada tab's statements: data layer vs direct SQLite."),
             QStringLiteral("SELECT MAX(DATA_MOVIMENTO) FROM TALQO_PEC.PESAGEM_DESOSSA"),
             "weighings",
             {{"Q_EntradaAgrupado", deboning::entradaAgrupadoSql(), deboning::formatEntradaFields},
              {"Q_EntradaAgrupadoTara", deboning::entradaAgrupadoTaraSql(),
               deboning::formatEntradaFields},
              {"Q_EntradaAnalitico", deboning::entradaAnaliticoSql(),
               deboning::formatEntradaFields}}});
}
