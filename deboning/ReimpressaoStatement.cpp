/*
 * Builds the Oracle SELECT that totals reprinted lots by product, together with its column list
 * and its field formatting. The FROM and WHERE lines of each source come from a function of their
 * own and are spliced between the select lists and GROUP BY clauses written here, so the pieces
 * fit only in this order and with the same aliases. Filtering happens inside the sources, box
 * totals and location columns are worked out over their union, and averages come last. Nothing is
 * stored between calls; a change to the outer select list must be matched in the column names.
 */
#include "ReimpressaoStatement.h"

#include "ReprocessoStatement.h"
#include "StatementLines.h"

namespace talqo::deboning {

// Three levels: the two sources in a union that keeps duplicates, each grouping its lots by
// product, company, location and day with its own totals; the location columns of the filter and
// the boxes total of both sources; the grouping with the averages.
//
// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
// Lots flagged as reprinted.
QStringList reimpressaoEtiquetaFromWhere()
{
    // A filter of 0 makes DECODE compare the column with itself, which keeps every row; the nvl is
    // there because NULL = NULL is not true in SQL and would drop lots without a location. The
    // outer joins keep products without a group or family, until a family code is chosen. The last
    // day runs to TRUNC + 0.99999, that is 86399.136 seconds, so a lot made at 23:59:59 still
    // counts. The join to UL limits the lots to lines assigned to the database user.
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA T,
                       TALQO_VEN.PRODUTO P,
                       TALQO_MAT.ALMOXARIFADO A,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.FAMILIA F,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
                   AND A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND T.REIMPRESSAO = 1
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) +0.99999)
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
)SQL");
}

// Lots of a reprint lot parameter.
QStringList reimpressaoParametroFromWhere()
{
    // The filters must stay equal to those of the flagged lots, or the two halves of the union
    // would cover different periods or lines. Only the choice of lots differs: the parameter's
    // operation and T.PRODUCAO decide here, and T.REIMPRESSAO is not tested. FORMATO does not
    // occur in either source's lines, so a statement that reuses them needs the other six
    // parameters.
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA T,
                       TALQO_PCP.PARAMETRO_LOTE L,
                       TALQO_VEN.PRODUTO P,
                       TALQO_MAT.ALMOXARIFADO A,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.FAMILIA F,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
                   AND L.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE
                   AND A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND L.OPERACAO = 'RE'
                   AND T.PRODUCAO = 1
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) +0.99999)
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
)SQL");
}

// The returned lines need their line breaks when joined into one text: the SQL comments starting
// with two hyphens run to the end of the line and would otherwise swallow what follows.
QStringList reimpressaoSql()
{
    // MEDIA_LOCAL_PRODUCAO is no running average: its window orders by the same value it
    // partitions by, so all rows of a location are peers and enter together. Rows of 100 kg in 4
    // boxes and 50 kg in 1 box both show 150 / 5 = 30. With location 0 the location columns are
    // NULL, which merges the locations into one partition. The divisions cannot meet a zero, since
    // each source group counts at least one lot.
    QStringList sql = statementLines(R"SQL(
SELECT /*PRG #6519*/ CODIGO_PRODUTO,
       DESCRICAO_PRODUTO,
       ID_LOCAL_PRODUCAO,
       ORDENA_LOCAL,
       DESCRICAO_LOCAL,
       PESO_TOTAL,
       QUANTIDADE_TOTAL,
       QUANTIDADE_PECA_TOTAL,
       DATA,
       (ID_LOCAL_PRODUCAO||' - '||DESCRICAO_LOCAL) LOCAL_PRODUCAO,
       ROUND((SUM(SUM(PESO))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL) / SUM(SUM(QUANTIDADE))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL)),3) MEDIA_LOCAL_PRODUCAO,
       SUM(PESO) PESO,
       SUM(TARA_TOTAL) TARA_TOTAL,
       SUM(QUANTIDADE_PECA) QUANTIDADE_PECA,
       SUM(QUANTIDADE) QUANTIDADE,
       (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,
       (SUM(TARA_TOTAL) / SUM(QUANTIDADE)) TARA_MEDIA,
       'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
       'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',EMPRESA) P_EMPRESA
  FROM (SELECT V.CODIGO_PRODUTO,
               V.DESCRICAO_PRODUTO,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, V.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, V.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
               DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, NVL(V.DESCRICAO_LOCAL,'NENHUM')) DESCRICAO_LOCAL,
               V.EMPRESA,
               V.DATA,
               V.QUANTIDADE,
               V.PESO,
               V.TARA_TOTAL,
               V.QUANTIDADE_PECA,
               V.PESO_TOTAL,
               V.QUANTIDADE_PECA_TOTAL,
               SUM(QUANTIDADE) OVER() QUANTIDADE_TOTAL
          FROM (
                -- Reimpressão de etiqueta
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       T.ID_LOCAL_PRODUCAO,
                       (SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(T.PESO) PESO,
                       SUM(T.TARA_TOTAL) TARA_TOTAL,
                       SUM(T.QUANTIDADE) QUANTIDADE_PECA,
                       SUM(SUM(T.PESO)) OVER() PESO_TOTAL,
                       SUM(SUM(T.QUANTIDADE)) OVER() QUANTIDADE_PECA_TOTAL
)SQL");
    // The select list above has to end without a comma, as these lines open with FROM, and it may
    // use only the aliases they define.
    sql << reimpressaoEtiquetaFromWhere();
    // UNION ALL matches columns by position, so both select lists must keep the same order. A
    // plain UNION would drop a group that is equal in both sources and lose its boxes.
    sql << statementLines(R"SQL(
                 GROUP BY P.CODIGO_PRODUTO, P.DESCRICAO, A.CODIGO_EMPRESA, T.ID_LOCAL_PRODUCAO, T.DATA_PRODUCAO
                UNION ALL
                -- Reimpressão pelo parâmetro do lote
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       T.ID_LOCAL_PRODUCAO,
                       (SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(T.PESO) PESO,
                       SUM(T.TARA_TOTAL) TARA_TOTAL,
                       SUM(T.QUANTIDADE) QUANTIDADE_PECA,
                       SUM(SUM(T.PESO)) OVER() PESO_TOTAL,
                       SUM(SUM(T.QUANTIDADE)) OVER() QUANTIDADE_PECA_TOTAL
)SQL");
    sql << reimpressaoParametroFromWhere();
    // The outer grouping merges the days when FORMATO is not 'A', because DATA is then NULL
    // although the sources group by DATA_PRODUCAO. EMPRESA is a key too, so a product made in two
    // companies keeps two rows even when all are chosen.
    sql << statementLines(R"SQL(
                 GROUP BY P.CODIGO_PRODUTO, P.DESCRICAO, A.CODIGO_EMPRESA, T.ID_LOCAL_PRODUCAO, T.DATA_PRODUCAO
               ) V)
 GROUP BY CODIGO_PRODUTO, DESCRICAO_PRODUTO, ID_LOCAL_PRODUCAO, ORDENA_LOCAL, DESCRICAO_LOCAL, DATA,
          PESO_TOTAL, QUANTIDADE_TOTAL, QUANTIDADE_PECA_TOTAL, EMPRESA
 ORDER BY DATA, ORDENA_LOCAL, CODIGO_PRODUTO, DESCRICAO_PRODUTO
)SQL");
    return sql;
}
// clang-format on

QStringList reimpressaoColumnNames()
{
    // Same names and order as the outermost select list of reimpressaoSql(); a column added,
    // renamed or moved there has to change here as well.
    return {QStringLiteral("CODIGO_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ID_LOCAL_PRODUCAO"),
            QStringLiteral("ORDENA_LOCAL"),
            QStringLiteral("DESCRICAO_LOCAL"),
            QStringLiteral("PESO_TOTAL"),
            QStringLiteral("QUANTIDADE_TOTAL"),
            QStringLiteral("QUANTIDADE_PECA_TOTAL"),
            QStringLiteral("DATA"),
            QStringLiteral("LOCAL_PRODUCAO"),
            QStringLiteral("MEDIA_LOCAL_PRODUCAO"),
            QStringLiteral("PESO"),
            QStringLiteral("TARA_TOTAL"),
            QStringLiteral("QUANTIDADE_PECA"),
            QStringLiteral("QUANTIDADE"),
            QStringLiteral("MEDIA"),
            QStringLiteral("TARA_MEDIA"),
            QStringLiteral("P_PERIODO"),
            QStringLiteral("P_EMPRESA")};
}

// Any change to the reprocessing formats shows up in this result too, because the column names are
// shared.
void formatReimpressaoFields(data::Query &query)
{
    formatReprocessoFields(query);
}

} // namespace talqo::deboning
