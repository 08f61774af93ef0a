#include "ReprocessoStatement.h"

#include "Field.h"
#include "Query.h"
#include "StatementLines.h"

namespace talqo::deboning {

// Three levels: the four sources in a union that keeps duplicates, one row per lot counted as one
// box; the grouping by product, location, company and day with the totals of the whole result;
// and the grouping again with the averages.
//
// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
// Reprocessed lots with a previous lot, to the end of the last day.
QStringList reprocessoSemOpFromWhere()
{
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
                   AND T.REPROCESSAMENTO = 1
                   AND T.ID_LOTE_ANTERIOR IS NOT NULL
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) + 0.99999)
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO))
)SQL");
}

// Lots of a reprocessing lot parameter, to midnight of the last day.
QStringList reprocessoComOpFromWhere()
{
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
                   AND L.OPERACAO = 'RP'
                   AND T.PRODUCAO = 1
                   AND T.ID_LOTE_ANTERIOR IS NULL
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO))
)SQL");
}

// Reversed on a later day: reprocessed lots with a previous lot.
QStringList reprocessoEstornoSemOpFromWhere()
{
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO T,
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
                   AND T.REPROCESSAMENTO = 1
                   AND T.ID_LOTE_ANTERIOR IS NOT NULL
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL) + 0.99999)
                   AND TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO))
)SQL");
}

// Reversed on a later day: lots of a reprocessing lot parameter.
QStringList reprocessoEstornoComOpFromWhere()
{
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO T,
                       TALQO_PCP.PARAMETRO_LOTE L,
                       TALQO_VEN.PRODUTO P,
                       TALQO_MAT.ALMOXARIFADO A,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.FAMILIA F,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
                   AND L.ID_PARAMETRO_LOTE(+) = T.ID_PARAMETRO_LOTE
                   AND A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                   AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND L.OPERACAO = 'RP'
                   AND T.PRODUCAO = 1
                   AND T.ID_LOTE_ANTERIOR IS NULL
                   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)
                   AND TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO))
)SQL");
}

QStringList reprocessoSql()
{
    QStringList sql = statementLines(R"SQL(
SELECT /*PRG #6519*/ CODIGO_PRODUTO,
       DESCRICAO_PRODUTO,
       ID_LOCAL_PRODUCAO,
       ORDENA_LOCAL,
       DESCRICAO_LOCAL,
       PESO_TOTAL,
       QUANTIDADE_TOTAL,
       QUANTIDADE_PECA_TOTAL,
       (ID_LOCAL_PRODUCAO||' - '||DESCRICAO_LOCAL) LOCAL_PRODUCAO,
       DATA,
       (SUM(SUM(PESO))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL) / SUM(SUM(QUANTIDADE))OVER(PARTITION BY ID_LOCAL_PRODUCAO ORDER BY ORDENA_LOCAL)) MEDIA_LOCAL_PRODUCAO,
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
               V.ID_LOCAL_PRODUCAO,
               V.DESCRICAO_LOCAL,
               V.EMPRESA,
               V.ORDENA_LOCAL,
               V.DATA,
               SUM(V.PESO) PESO,
               SUM(V.TARA_TOTAL) TARA_TOTAL,
               SUM(V.QUANTIDADE_PECA) QUANTIDADE_PECA,
               SUM(V.QUANTIDADE) QUANTIDADE,
               SUM(SUM(V.QUANTIDADE)) OVER() QUANTIDADE_TOTAL,
               SUM(SUM(V.PESO)) OVER() PESO_TOTAL,
               SUM(SUM(V.QUANTIDADE_PECA)) OVER() QUANTIDADE_PECA_TOTAL
          FROM (
                -- Produção de Reprocesso - Sem OP
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       1 QUANTIDADE,
                       T.PESO,
                       T.TARA_TOTAL,
                       T.QUANTIDADE QUANTIDADE_PECA
)SQL");
    sql << reprocessoSemOpFromWhere();
    sql << statementLines(R"SQL(
                UNION ALL
                -- Produção de Reprocesso - Com OP
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       1 QUANTIDADE,
                       T.PESO,
                       T.TARA_TOTAL,
                       T.QUANTIDADE QUANTIDADE_PECA
)SQL");
    sql << reprocessoComOpFromWhere();
    sql << statementLines(R"SQL(
                UNION ALL
                -- Produção de Reprocesso - ESTORNO Sem OP
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       1 QUANTIDADE,
                       T.PESO,
                       T.TARA_TOTAL,
                       T.QUANTIDADE QUANTIDADE_PECA
)SQL");
    sql << reprocessoEstornoSemOpFromWhere();
    sql << statementLines(R"SQL(
                UNION ALL
                -- Produção de Reprocesso - ESTORNO Com OP
                SELECT P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       1 QUANTIDADE,
                       T.PESO,
                       T.TARA_TOTAL,
                       T.QUANTIDADE QUANTIDADE_PECA
)SQL");
    sql << reprocessoEstornoComOpFromWhere();
    sql << statementLines(R"SQL(
               ) V
         GROUP BY V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.ID_LOCAL_PRODUCAO, V.DESCRICAO_LOCAL, V.EMPRESA,
                  V.ORDENA_LOCAL, V.DATA)
 GROUP BY CODIGO_PRODUTO, DESCRICAO_PRODUTO, ID_LOCAL_PRODUCAO, ORDENA_LOCAL, DESCRICAO_LOCAL,
          PESO_TOTAL, QUANTIDADE_TOTAL, QUANTIDADE_PECA_TOTAL, DATA, EMPRESA
 ORDER BY DATA, ORDENA_LOCAL, CODIGO_PRODUTO, DESCRICAO_PRODUTO
)SQL");
    return sql;
}
// clang-format on

QStringList reprocessoColumnNames()
{
    return {QStringLiteral("CODIGO_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ID_LOCAL_PRODUCAO"),
            QStringLiteral("ORDENA_LOCAL"),
            QStringLiteral("DESCRICAO_LOCAL"),
            QStringLiteral("PESO_TOTAL"),
            QStringLiteral("QUANTIDADE_TOTAL"),
            QStringLiteral("QUANTIDADE_PECA_TOTAL"),
            QStringLiteral("LOCAL_PRODUCAO"),
            QStringLiteral("DATA"),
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

void formatReprocessoFields(data::Query &query)
{
    static const struct
    {
        const char *field;
        const char *format;
    } formats[] = {
            {"PESO", "##,###,##0.000"},        {"MEDIA", "##,###,##0.000"},
            {"TARA_MEDIA", "##,###,##0.000"},  {"PESO_TOTAL", "##,###,##0.0"},
            {"QUANTIDADE", "##,###,##0"},      {"QUANTIDADE_TOTAL", "##,###,##0"},
            {"QUANTIDADE_PECA", "##,###,##0"}, {"QUANTIDADE_PECA_TOTAL", "##,###,##0"},
    };
    for (const auto &f : formats) {
        if (data::Field *field = query.findField(QLatin1String(f.field)))
            field->setDisplayFormat(QLatin1String(f.format));
    }
}

} // namespace talqo::deboning
