/*
 * Builds the rows of a small plant as SQL statements, so that a test can set what was weighed into
 * the deboning room against what came out of it. The helpers write the entry side (an order, then
 * its weighings) and fill in the lots of the production side; yieldPlant appends both to the rows
 * of the production plant, and yieldPlantTwoLines extends that list in turn. The statements have
 * to run in list order, because later ones name ids that earlier ones insert.
 */
#include "YieldTestData.h"

#include "ProductionTestData.h"

namespace {

QString order(int id, int empresa, int tabela, const char *day)
{
    return QStringLiteral("INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, "
                          "ID_TABELA_PCP, DATA) VALUES (%1, %2, %3, TO_DATE('%4', 'DD/MM/YYYY'))")
            .arg(id)
            .arg(empresa)
            .arg(tabela)
            .arg(QLatin1String(day));
}

QString weighing(int order, const char *when, double peso)
{
    // Each weighing is of product 9001 at location 1, so entries differ only by order, moment and
    // weight; family and line come from the order's production table.
    return QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, "
                          "SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, PESO) "
                          "VALUES (%1, 9001, %2, 1, 'OPERADOR', %3)")
            .arg(order)
            .arg(dateLiteral(QLatin1String(when)))
            .arg(peso);
}

Lote lot(int produto, int tabela, const char *day, double peso)
{
    Lote l;
    l.produto = produto;
    l.tabela = tabela;
    // A lot is produced at midnight of its day, so the time of day plays no part in which day it
    // falls on.
    l.producao = QLatin1String(day) + QStringLiteral(" 00:00:00");
    l.peso = peso;
    return l;
}

} // namespace

QStringList yieldPlant()
{
    QStringList rows = productionPlant();
    // The UPDATEs change families that the production plant has already inserted; placed before
    // its rows they would match nothing and leave the expected yields unset.
    rows << "UPDATE TALQO_PCP.FAMILIA SET RENDIMENTO_TOTAL = 80 WHERE ID_FAMILIA = 1"
         << "UPDATE TALQO_PCP.FAMILIA SET RENDIMENTO_TOTAL = 70 WHERE ID_FAMILIA = 2"
         << "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL) VALUES (3, 30, 'DESOSSA PALETA', 75)"
         << "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, "
            "ID_LINHA_PRODUCAO) VALUES (505, 1, 3, 1)";
    rows << order(800, 1, 500, "03/03/2025") << order(801, 1, 500, "04/03/2025")
         << order(802, 1, 505, "03/03/2025") << order(803, 2, 502, "03/03/2025")
         << order(804, 1, 503, "03/03/2025");
    // 23:59:55 is 0.99994 of a day, past an upper bound of TRUNC(day)+0.9999, which ends at about
    // 23:59:51.
    rows << weighing(800, "03/03/2025 10:00:00", 100) << weighing(800, "03/03/2025 23:59:55", 50)
         << weighing(801, "04/03/2025 09:00:00", 120) << weighing(802, "03/03/2025 11:00:00", 40)
         << weighing(803, "03/03/2025 10:00:00", 60) << weighing(804, "03/03/2025 10:00:00", 30);

    // Every lot below has its own weight, so one that is wrongly counted or left out moves a sum
    // by an amount that points to it.
    Lote leftover = lot(9001, 500, "03/03/2025", 5);
    leftover.parametro = 2;
    Lote cancelled = lot(9001, 500, "03/03/2025", 7);
    cancelled.cancelamento = QStringLiteral("03/03/2025 15:00:00");
    Lote reversed = lot(9002, 500, "03/03/2025", 11);
    reversed.estorno = QStringLiteral("05/03/2025 08:00:00");
    Lote reprocessed = lot(9001, 500, "03/03/2025", 15);
    reprocessed.reprocessamento = 1;
    reprocessed.anterior = QStringLiteral("1");
    reprocessed.flagProducao = 0;
    Lote sul = lot(9001, 502, "03/03/2025", 40);
    sul.almoxarifado = 2;
    sul.linha = QStringLiteral("3");
    PesagemProduto semFamilia;
    semFamilia.peso = 8;
    rows << lot(9001, 500, "03/03/2025", 20).sql() << lot(9002, 500, "03/03/2025", 30).sql()
         << lot(9001, 500, "04/03/2025", 90).sql() << lot(9003, 501, "03/03/2025", 25).sql()
         << leftover.sql() << cancelled.sql() << reversed.sql() << reprocessed.sql() << sul.sql()
         << semFamilia.sql();
    return rows;
}

QStringList yieldPlantTwoLines()
{
    QStringList rows = yieldPlant();
    rows << "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (6, 1, 'DESOSSA 03', 'D')"
         << "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (6, "
            "'TESTE')"
         << "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, "
            "ID_LINHA_PRODUCAO) VALUES (506, 1, 1, 6)";
    rows << order(805, 1, 506, "03/03/2025") << weighing(805, "03/03/2025 10:30:00", 70);
    Lote second = lot(9001, 506, "03/03/2025", 50);
    second.linha = QStringLiteral("6");
    Lote reversed = lot(9002, 506, "03/03/2025", 6);
    reversed.estorno = QStringLiteral("04/03/2025 08:00:00");
    Lote reprocessed = lot(9001, 506, "03/03/2025", 9);
    reprocessed.linha = QStringLiteral("6");
    reprocessed.reprocessamento = 1;
    reprocessed.anterior = QStringLiteral("1");
    reprocessed.flagProducao = 0;
    rows << second.sql() << reversed.sql() << reprocessed.sql();
    return rows;
}
