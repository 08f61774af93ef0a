#include "ProducaoStatement.h"

#include "Field.h"
#include "Query.h"
#include "StatementLines.h"

namespace talqo::deboning {

// Three levels: the four sources in a union that keeps duplicates (each grouped by family,
// product, company, location and day), the grouping of the union with the averages and the
// totals of the whole result, and the item value on top.
//
// The stock-ledger source numbers the joined rows of each ledger movement by product number and
// keeps the first: a movement of a material that several products share counts once, under the
// lowest-numbered of them. The family filter applies after that choice, so a movement never moves
// to another product because of the filter.
//
// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
// Labelled lots that are not leftovers: joins, filters and the cancellation rule.
QStringList producaoLotesFromWhere()
{
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA T,
                       TALQO_VEN.PRODUTO P,
                       TALQO_PCP.PARAMETRO_LOTE L,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.TABELA_PCP TP,
                       TALQO_PCP.FAMILIA F,
                       TALQO_PCP.LINHA_PRODUCAO LP,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
                   AND L.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND TP.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND F.ID_FAMILIA(+) = TP.ID_FAMILIA
                   AND LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
                   AND UL.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND L.ORIGEM = 'P'
                   AND L.rendimento = 1
                   AND L.SOBRA_PRODUCAO = 0
                   AND L.OPERACAO = 'PR'
                   AND NVL(G.APURACAO_RENDIMENTO,'P') = 'P'
                   AND T.PRODUCAO = 1
                   AND LP.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND LP.CODIGO_EMPRESA          = DECODE(:CODIGO_EMPRESA,0,LP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN :DATA_INICIAL AND :DATA_FINAL
                   AND nvl(T.ID_LOCAL_PRODUCAO,0) = DECODE(:ID_LOCAL_PRODUCAO,0,nvl(T.ID_LOCAL_PRODUCAO,0),:ID_LOCAL_PRODUCAO)
                   AND T.ID_LINHA_PRODUCAO        = DECODE(:ID_LINHA_PRODUCAO,0, T.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND ( (T.DATA_CANCELAMENTO IS NULL)
                      OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO)
                      OR ((T.CANCELADO = 1) AND EXISTS (SELECT 1 FROM TALQO_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA))
                      OR ((T.CANCELADO = 1) AND EXISTS (SELECT 1 FROM TALQO_PCP.INVENTARIO_CANCELADAS IC WHERE IC.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA)) )
)SQL");
}

// Lots reversed on a later day than produced.
QStringList producaoEstornadosFromWhere()
{
    return statementLines(R"SQL(
                  FROM TALQO_PCP.LOTE_ENTRADA_ESTORNO T,
                       TALQO_VEN.PRODUTO P,
                       TALQO_PCP.PARAMETRO_LOTE L,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.TABELA_PCP TP,
                       TALQO_PCP.FAMILIA F,
                       TALQO_PCP.LINHA_PRODUCAO LP,
                       TALQO_PCP.USUARIO_LINHA_PRODUCAO UL
                 WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
                   AND L.ID_PARAMETRO_LOTE = T.ID_PARAMETRO_LOTE
                   AND G.ID_GRUPO(+) = P.ID_GRUPO
                   AND TP.ID_TABELA_PCP = T.ID_TABELA_PCP
                   AND F.ID_FAMILIA(+) = TP.ID_FAMILIA
                   AND LP.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                   AND UL.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                   AND UL.USUARIO = USER
                   AND L.ORIGEM = 'P'
                   AND L.rendimento = 1
                   AND L.SOBRA_PRODUCAO = 0
                   AND L.OPERACAO = 'PR'
                   AND NVL(G.APURACAO_RENDIMENTO,'P') = 'P'
                   AND LP.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND LP.CODIGO_EMPRESA          = DECODE(:CODIGO_EMPRESA,0,LP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND T.DATA_PRODUCAO            BETWEEN TRUNC(:DATA_INICIAL) AND (TRUNC(:DATA_FINAL)+0.99999)
                   AND LP.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO,0, LP.ID_LINHA_PRODUCAO,:ID_LINHA_PRODUCAO)
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
                   AND TRUNC(T.DATA_ESTORNO)      > T.DATA_PRODUCAO
                   AND ( (T.DATA_CANCELAMENTO IS NULL) OR (TRUNC(T.DATA_CANCELAMENTO) > T.DATA_PRODUCAO) )
)SQL");
}

// The product weighing program, not leftovers, not reversed the same day.
QStringList producaoPesagemFromWhere()
{
    return statementLines(R"SQL(
                  FROM talqo_pcp.pesagem_produto p,
                       TALQO_PCP.PARAMETRO_LOTE l,
                       TALQO_VEN.PRODUTO PR,
                       TALQO_PCP.GRUPO G,
                       TALQO_PCP.FAMILIA F
                 WHERE l.id_parametro_lote = p.id_parametro_lote
                   AND PR.SEQUENCIAL_PRODUTO = p.SEQUENCIAL_PRODUTO
                   AND G.ID_GRUPO(+) = PR.ID_GRUPO
                   AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                   AND l.rendimento = 1
                   AND l.sobra_producao = 0
                   AND P.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                   AND P.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,P.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                   AND p.data_movimento        BETWEEN trunc(:DATA_INICIAL) AND (trunc(:DATA_FINAL)+0.99999)
                   AND ((p.data_estorno IS NULL) OR (trunc(p.data_estorno) > p.data_movimento))
                   AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)
)SQL");
}

// The ledger rows' numbering: a movement counts once, under the lowest-numbered product of its material.
QStringList producaoContaCorrenteUmaVez()
{
    return statementLines(R"SQL(
                               -- um material pode ter vários produtos: cada movimento conta uma vez só, no produto de menor número
                               row_number() over(PARTITION BY CC.ID_MOVIMENTO_ESTOQUE ORDER BY PR.SEQUENCIAL_PRODUTO) LINHA
)SQL");
}

// The stock ledger of products measured by material; closes the inner selection as M.
QStringList producaoContaCorrenteFromWhere()
{
    return statementLines(R"SQL(
                          FROM TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE CC,
                               TALQO_VEN.PRODUTO PR,
                               TALQO_PCP.GRUPO G,
                               TALQO_PCP.FAMILIA F,
                               TALQO_MAT.ALMOXARIFADO A
                         WHERE PR.CODIGO_MATERIAL = CC.CODIGO_MATERIAL
                           AND G.ID_GRUPO(+) = PR.ID_GRUPO
                           AND F.ID_FAMILIA(+) = G.ID_FAMILIA
                           AND A.CODIGO_ALMOXARIFADO = CC.CODIGO_ALMOXARIFADO
                           AND CC.DATA_SALDO               BETWEEN :DATA_INICIAL AND :DATA_FINAL
                           AND CC.CODIGO_TIPO_MOVIMENTACAO = G.CODIGO_TIPO_MOVIMENTACAO
                           AND G.APURACAO_RENDIMENTO = 'M'
                           AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)
                           AND A.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,A.CODIGO_EMPRESA,:CODIGO_EMPRESA)) M
)SQL");
}

// The outer conditions on M: the first row of each movement, and the family filter.
QStringList producaoContaCorrenteFiltro()
{
    return statementLines(R"SQL(
                 WHERE M.LINHA = 1
                   AND M.CODIGO_FAMILIA           = DECODE(:CODIGO_FAMILIA,0,M.CODIGO_FAMILIA,:CODIGO_FAMILIA)
)SQL");
}

QStringList producaoSql()
{
    QStringList sql = statementLines(R"SQL(
SELECT /*PRG #6519*/ V.CODIGO_FAMILIA,
       V.DESCRICAO_FAMILIA,
       V.SEQUENCIAL_PRODUTO,
       V.CODIGO_PRODUTO,
       V.DESCRICAO_PRODUTO,
       V.ID_LOCAL_PRODUCAO,
       V.DESCRICAO_LOCAL,
       V.EMPRESA,
       V.ORDENA_LOCAL,
       V.DATA,
       V.QUANTIDADE,
       V.QUANTIDADE_PECA,
       V.MEDIA,
       V.PESO,
       V.TARA_MEDIA,
       V.TARA_TOTAL_GERAL,
       V.QUANTIDADE_TOTAL,
       V.PESO_TOTAL,
       V.QUANTIDADE_PECA_TOTAL,
       V.LOCAL_PRODUCAO,
       V.VALOR_UNITARIO,
       V.P_PERIODO,
       V.P_EMPRESA,
       nvl(PESO * VALOR_UNITARIO,0) VALOR_TOTAL_ITEM
  FROM (SELECT U.CODIGO_FAMILIA,
               U.DESCRICAO_FAMILIA,
               U.SEQUENCIAL_PRODUTO,
               U.CODIGO_PRODUTO,
               U.DESCRICAO_PRODUTO,
               U.ID_LOCAL_PRODUCAO,
               U.DESCRICAO_LOCAL,
               U.EMPRESA,
               U.ORDENA_LOCAL,
               U.DATA,
               SUM(QUANTIDADE) QUANTIDADE,
               SUM(QUANTIDADE_PECA) QUANTIDADE_PECA,
               (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,
               SUM(PESO) PESO,
               SUM(TARA_TOTAL) / SUM(QUANTIDADE) TARA_MEDIA,
               SUM(TARA_TOTAL) TARA_TOTAL_GERAL,
               SUM(SUM(QUANTIDADE)) OVER() QUANTIDADE_TOTAL,
               SUM(SUM(PESO)) OVER() PESO_TOTAL,
               SUM(SUM(QUANTIDADE_PECA)) OVER() QUANTIDADE_PECA_TOTAL,
               (ID_LOCAL_PRODUCAO ||' - '|| DESCRICAO_LOCAL) LOCAL_PRODUCAO,
               NVL((SELECT AVG(c.VALOR)
                      FROM TALQO_PCP.CUSTO_PRODUTO c
                     WHERE c.SEQUENCIAL_PRODUTO = U.SEQUENCIAL_PRODUTO
                       AND c.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL),0) VALOR_UNITARIO,
               'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
               'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',EMPRESA) P_EMPRESA
          FROM (
                -- produção que não é sobra
                SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,
                       NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                       P.SEQUENCIAL_PRODUTO,
                       P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,NVL((SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = T.ID_LOCAL_PRODUCAO),'NENHUM')) DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = LP.CODIGO_EMPRESA) EMPRESA,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, T.ID_LOCAL_PRODUCAO) ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL) DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(T.QUANTIDADE) QUANTIDADE_PECA,
                       SUM(T.PESO) PESO,
                       SUM(T.TARA_TOTAL) TARA_TOTAL
)SQL");
    sql << producaoLotesFromWhere();
    sql << statementLines(R"SQL(
                 GROUP BY F.CODIGO_FAMILIA, F.DESCRICAO, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO,
                          LP.CODIGO_EMPRESA, T.ID_LOCAL_PRODUCAO, T.DATA_PRODUCAO
                UNION ALL
                -- produção que foi estornada
                SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,
                       NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                       P.SEQUENCIAL_PRODUTO,
                       P.CODIGO_PRODUTO,
                       P.DESCRICAO DESCRICAO_PRODUTO,
                       NULL ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM') DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = LP.CODIGO_EMPRESA) EMPRESA,
                       NULL ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',TRUNC(T.DATA_PRODUCAO),NULL) DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(T.QUANTIDADE) QUANTIDADE_PECA,
                       SUM(T.PESO) PESO,
                       SUM(T.TARA_TOTAL) TARA_TOTAL
)SQL");
    sql << producaoEstornadosFromWhere();
    sql << statementLines(R"SQL(
                 GROUP BY F.CODIGO_FAMILIA, F.DESCRICAO, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO,
                          LP.CODIGO_EMPRESA, TRUNC(T.DATA_PRODUCAO)
                UNION ALL
                -- Prog de Pesagem Produto que não é sobra
                SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,
                       NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                       PR.SEQUENCIAL_PRODUTO,
                       PR.CODIGO_PRODUTO,
                       PR.DESCRICAO DESCRICAO_PRODUTO,
                       NULL ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM') DESCRICAO_LOCAL,
                       (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = P.CODIGO_EMPRESA) EMPRESA,
                       NULL ORDENA_LOCAL,
                       DECODE(:FORMATO,'A',TRUNC(P.DATA_MOVIMENTO),NULL) DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(P.QUANTIDADE_PECAS) QUANTIDADE_PECA,
                       SUM(P.PESO) PESO,
                       SUM(P.TARA) TARA_TOTAL
)SQL");
    sql << producaoPesagemFromWhere();
    sql << statementLines(R"SQL(
                 GROUP BY F.CODIGO_FAMILIA, F.DESCRICAO, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO,
                          P.CODIGO_EMPRESA, TRUNC(P.DATA_MOVIMENTO)
                UNION ALL
                -- conta corrente produto
                SELECT M.CODIGO_FAMILIA,
                       M.DESCRICAO_FAMILIA,
                       M.SEQUENCIAL_PRODUTO,
                       M.CODIGO_PRODUTO,
                       M.DESCRICAO_PRODUTO,
                       NULL ID_LOCAL_PRODUCAO,
                       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL,'NENHUM') DESCRICAO_LOCAL,
                       M.EMPRESA,
                       NULL ORDENA_LOCAL,
                       M.DATA,
                       COUNT(1) QUANTIDADE,
                       SUM(M.QUANTIDADE_PECA) QUANTIDADE_PECA,
                       SUM(M.PESO) PESO,
                       0 TARA_TOTAL
                  FROM (SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,
                               NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
                               PR.SEQUENCIAL_PRODUTO,
                               PR.CODIGO_PRODUTO,
                               PR.DESCRICAO DESCRICAO_PRODUTO,
                               (SELECT TO_CHAR(CODIGO_EMPRESA,'00') ||' - '|| RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA WHERE CODIGO_EMPRESA = A.CODIGO_EMPRESA) EMPRESA,
                               DECODE(:FORMATO,'A',CC.DATA_SALDO,NULL) DATA,
                               CC.QUANTIDADE PESO,
                               CC.QUANTIDADE2 QUANTIDADE_PECA,
)SQL");
    sql << producaoContaCorrenteUmaVez();
    sql << producaoContaCorrenteFromWhere();
    sql << producaoContaCorrenteFiltro();
    sql << statementLines(R"SQL(
                 GROUP BY M.CODIGO_FAMILIA, M.DESCRICAO_FAMILIA, M.SEQUENCIAL_PRODUTO, M.CODIGO_PRODUTO, M.DESCRICAO_PRODUTO,
                          M.EMPRESA, M.DATA
               ) U
         GROUP BY U.CODIGO_FAMILIA, U.DESCRICAO_FAMILIA, U.SEQUENCIAL_PRODUTO, U.CODIGO_PRODUTO, U.DESCRICAO_PRODUTO,
                  U.ID_LOCAL_PRODUCAO, U.DESCRICAO_LOCAL, U.EMPRESA, U.ORDENA_LOCAL, U.DATA) V
 ORDER BY DATA, ORDENA_LOCAL, CODIGO_FAMILIA, CODIGO_PRODUTO
)SQL");
    return sql;
}
// clang-format on

QStringList producaoColumnNames()
{
    return {QStringLiteral("CODIGO_FAMILIA"),
            QStringLiteral("DESCRICAO_FAMILIA"),
            QStringLiteral("SEQUENCIAL_PRODUTO"),
            QStringLiteral("CODIGO_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ID_LOCAL_PRODUCAO"),
            QStringLiteral("DESCRICAO_LOCAL"),
            QStringLiteral("EMPRESA"),
            QStringLiteral("ORDENA_LOCAL"),
            QStringLiteral("DATA"),
            QStringLiteral("QUANTIDADE"),
            QStringLiteral("QUANTIDADE_PECA"),
            QStringLiteral("MEDIA"),
            QStringLiteral("PESO"),
            QStringLiteral("TARA_MEDIA"),
            QStringLiteral("TARA_TOTAL_GERAL"),
            QStringLiteral("QUANTIDADE_TOTAL"),
            QStringLiteral("PESO_TOTAL"),
            QStringLiteral("QUANTIDADE_PECA_TOTAL"),
            QStringLiteral("LOCAL_PRODUCAO"),
            QStringLiteral("VALOR_UNITARIO"),
            QStringLiteral("P_PERIODO"),
            QStringLiteral("P_EMPRESA"),
            QStringLiteral("VALOR_TOTAL_ITEM")};
}

void formatProducaoFields(data::Query &query)
{
    static const struct
    {
        const char *field;
        const char *format;
    } formats[] = {
            {"PESO", "##,###,##0.000"},          {"MEDIA", "##,###,##0.000"},
            {"TARA_MEDIA", "##,###,##0.000"},    {"PESO_TOTAL", "##,###,##0.0"},
            {"QUANTIDADE", "##,###,##0"},        {"QUANTIDADE_TOTAL", "##,###,##0"},
            {"QUANTIDADE_PECA", "##,###,##0"},   {"QUANTIDADE_PECA_TOTAL", "##,###,##0"},
            {"VALOR_UNITARIO", "##,###,##0.00"}, {"VALOR_TOTAL_ITEM", "##,###,##0.00"},
    };
    for (const auto &f : formats) {
        if (data::Field *field = query.findField(QLatin1String(f.field)))
            field->setDisplayFormat(QLatin1String(f.format));
    }
}

} // namespace talqo::deboning
