#include "RendimentoStatement.h"

#include "EntradaStatements.h"
#include "Field.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReprocessoStatement.h"
#include "StatementLines.h"

namespace talqo::deboning {

namespace {

// One source of the three tabs as a branch of the yield: the day as the tab groups the row under
// it (cut to midnight), the family and line of the row, and its one weight.
QStringList branch(const char *comment, const char *data, const char *familia, const char *linha,
                   const char *side, const char *peso, const QStringList &fromWhere)
{
    QStringList sql;
    sql << QStringLiteral("                -- %1").arg(QString::fromUtf8(comment));
    sql << QStringLiteral("                SELECT DECODE(:FORMATO,'A',TRUNC(%1),NULL) DATA,").arg(QLatin1String(data));
    sql << QStringLiteral("                       %1 CODIGO_FAMILIA,").arg(QLatin1String(familia));
    sql << QStringLiteral("                       %1 ID_LINHA_PRODUCAO,").arg(rendimentoLinha(linha));
    const QString weight = QLatin1String(peso);
    const QString zero = QStringLiteral("0");
    const QString s = QLatin1String(side);
    sql << QStringLiteral("                       %1 KG_ENTRADA,").arg(s == QLatin1String("E") ? weight : zero);
    sql << QStringLiteral("                       %1 KG_PRODUZIDO,").arg(s == QLatin1String("P") ? weight : zero);
    sql << QStringLiteral("                       %1 KG_REPROCESSO").arg(s == QLatin1String("R") ? weight : zero);
    sql << fromWhere;
    return sql;
}

} // namespace

QString rendimentoLinha(const char *linha)
{
    // A DECODE answers its first result's type: a bare NULL there would make the line text.
    const QString first = qstrcmp(linha, "NULL") == 0 ? QStringLiteral("CAST(NULL AS NUMBER)")
                                                      : QString::fromUtf8(linha);
    return QStringLiteral("DECODE(:ID_LINHA_PRODUCAO,0,%1,:ID_LINHA_PRODUCAO)").arg(first);
}

QStringList rendimentoContaCorrente()
{
    QStringList ledger;
    ledger << QStringLiteral("                  FROM (SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,")
           << QStringLiteral("                               PR.CODIGO_PRODUTO,")
           << QStringLiteral("                               PR.DESCRICAO DESCRICAO_PRODUTO,")
           << QStringLiteral("                               A.CODIGO_EMPRESA,")
           << QStringLiteral("                               CC.ID_MOVIMENTO_ESTOQUE,")
           << QStringLiteral("                               CC.DATA_MOVIMENTO,")
           << QStringLiteral("                               CC.DATA_SALDO,")
           << QStringLiteral("                               CC.QUANTIDADE,")
           << QStringLiteral("                               CC.QUANTIDADE2,")
           << producaoContaCorrenteUmaVez() << producaoContaCorrenteFromWhere()
           << producaoContaCorrenteFiltro();
    return ledger;
}

// Three levels: every source of the entry, production and reprocessing tabs reduced to the day,
// family and line of each weighing, lot or ledger movement and the weight it adds to its tab;
// their union grouped by day, family and line; the family's expected yield and the figures
// computed from the sums on top (CASE rather than DECODE for the yield: a DECODE whose first
// result is NULL answers text).
//
// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
QStringList rendimentoSql()
{
    QStringList lines = statementLines(R"SQL(
SELECT /*PRG #6519*/ Y.DATA,
       Y.CODIGO_FAMILIA,
       NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
       Y.ID_LINHA_PRODUCAO,
       DECODE(Y.ID_LINHA_PRODUCAO,NULL,NULL,Y.ID_LINHA_PRODUCAO||' - '||NVL(LP.DESCRICAO,'NENHUMA')) LINHA_PRODUCAO,
       Y.KG_ENTRADA,
       Y.KG_PRODUZIDO,
       Y.KG_REPROCESSO,
       CASE WHEN Y.KG_ENTRADA = 0 OR Y.KG_PRODUZIDO = 0 THEN NULL ELSE Y.KG_PRODUZIDO / Y.KG_ENTRADA * 100 END RENDIMENTO,
       F.RENDIMENTO_TOTAL RENDIMENTO_PREVISTO,
       CASE WHEN Y.KG_ENTRADA = 0 OR Y.KG_PRODUZIDO = 0 THEN NULL ELSE Y.KG_PRODUZIDO / Y.KG_ENTRADA * 100 - F.RENDIMENTO_TOTAL END DIFERENCA_PONTOS,
       Y.KG_PRODUZIDO - F.RENDIMENTO_TOTAL * Y.KG_ENTRADA / 100 DIFERENCA_KG,
       Y.KG_ENTRADA - Y.KG_PRODUZIDO PERDA_KG,
       F.RENDIMENTO_TOTAL * Y.KG_ENTRADA / 100 KG_PREVISTO,
       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, :ID_LOCAL_PRODUCAO) ID_LOCAL_PRODUCAO,
       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, :ID_LOCAL_PRODUCAO||' - '||NVL((SELECT LO.DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO LO WHERE LO.ID_LOCAL_PRODUCAO = :ID_LOCAL_PRODUCAO),'NENHUM')) LOCAL_PRODUCAO,
       'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
       'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',(SELECT TO_CHAR(E.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)) P_EMPRESA
  FROM (SELECT U.DATA,
               U.CODIGO_FAMILIA,
               U.ID_LINHA_PRODUCAO,
               SUM(U.KG_ENTRADA) KG_ENTRADA,
               SUM(U.KG_PRODUZIDO) KG_PRODUZIDO,
               SUM(U.KG_REPROCESSO) KG_REPROCESSO
          FROM (
@FONTES@
               ) U
         GROUP BY U.DATA, U.CODIGO_FAMILIA, U.ID_LINHA_PRODUCAO) Y,
       TALQO_PCP.FAMILIA F,
       TALQO_PCP.LINHA_PRODUCAO LP
 WHERE F.CODIGO_FAMILIA(+) = Y.CODIGO_FAMILIA
   AND LP.ID_LINHA_PRODUCAO(+) = Y.ID_LINHA_PRODUCAO
 ORDER BY Y.DATA, Y.CODIGO_FAMILIA, Y.ID_LINHA_PRODUCAO
)SQL");
    const QStringList sources[] = {
            branch("entrada: as pesagens da aba Entrada", "O.DATA", "NVL(F.CODIGO_FAMILIA,0)",
                   "T.ID_LINHA_PRODUCAO", "E", "P.PESO", entradaWeighingSources()),
            branch("produção que não é sobra", "T.DATA_PRODUCAO", "NVL(F.CODIGO_FAMILIA,0)",
                   "T.ID_LINHA_PRODUCAO", "P", "T.PESO", producaoLotesFromWhere()),
            branch("produção que foi estornada", "T.DATA_PRODUCAO", "NVL(F.CODIGO_FAMILIA,0)",
                   "LP.ID_LINHA_PRODUCAO", "P", "T.PESO", producaoEstornadosFromWhere()),
            branch("Prog de Pesagem Produto que não é sobra: sem linha", "p.DATA_MOVIMENTO",
                   "NVL(F.CODIGO_FAMILIA,0)", "NULL", "P", "p.PESO", producaoPesagemFromWhere()),
            branch("conta corrente produto: sem linha", "M.DATA_SALDO", "M.CODIGO_FAMILIA", "NULL",
                   "P", "M.QUANTIDADE", rendimentoContaCorrente()),
            branch("Produção de Reprocesso - Sem OP", "T.DATA_PRODUCAO", "NVL(F.CODIGO_FAMILIA,0)",
                   "T.ID_LINHA_PRODUCAO", "R", "T.PESO", reprocessoSemOpFromWhere()),
            branch("Produção de Reprocesso - Com OP", "T.DATA_PRODUCAO", "NVL(F.CODIGO_FAMILIA,0)",
                   "T.ID_LINHA_PRODUCAO", "R", "T.PESO", reprocessoComOpFromWhere()),
            branch("Produção de Reprocesso - ESTORNO Sem OP", "T.DATA_PRODUCAO",
                   "NVL(F.CODIGO_FAMILIA,0)", "T.ID_LINHA_PRODUCAO", "R", "T.PESO",
                   reprocessoEstornoSemOpFromWhere()),
            branch("Produção de Reprocesso - ESTORNO Com OP", "T.DATA_PRODUCAO",
                   "NVL(F.CODIGO_FAMILIA,0)", "T.ID_LINHA_PRODUCAO", "R", "T.PESO",
                   reprocessoEstornoComOpFromWhere()),
    };
    QStringList statement;
    for (const QString &line : lines) {
        if (line != QLatin1String("@FONTES@")) {
            statement << line;
            continue;
        }
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            if (i > 0)
                statement << QStringLiteral("                UNION ALL");
            statement << sources[i];
        }
    }
    return statement;
}
// clang-format on

QStringList rendimentoColumnNames()
{
    return {QStringLiteral("DATA"),
            QStringLiteral("CODIGO_FAMILIA"),
            QStringLiteral("DESCRICAO_FAMILIA"),
            QStringLiteral("ID_LINHA_PRODUCAO"),
            QStringLiteral("LINHA_PRODUCAO"),
            QStringLiteral("KG_ENTRADA"),
            QStringLiteral("KG_PRODUZIDO"),
            QStringLiteral("KG_REPROCESSO"),
            QStringLiteral("RENDIMENTO"),
            QStringLiteral("RENDIMENTO_PREVISTO"),
            QStringLiteral("DIFERENCA_PONTOS"),
            QStringLiteral("DIFERENCA_KG"),
            QStringLiteral("PERDA_KG"),
            QStringLiteral("KG_PREVISTO"),
            QStringLiteral("ID_LOCAL_PRODUCAO"),
            QStringLiteral("LOCAL_PRODUCAO"),
            QStringLiteral("P_PERIODO"),
            QStringLiteral("P_EMPRESA")};
}

void formatRendimentoFields(data::Query &query)
{
    static const struct
    {
        const char *field;
        const char *format;
    } formats[] = {
            {"KG_ENTRADA", "##,###,##0.000"},     {"KG_PRODUZIDO", "##,###,##0.000"},
            {"KG_REPROCESSO", "##,###,##0.000"},  {"RENDIMENTO", "##,###,##0.00"},
            {"RENDIMENTO_PREVISTO", "##,###,##0.00"}, {"DIFERENCA_PONTOS", "##,###,##0.00"},
            {"DIFERENCA_KG", "##,###,##0.000"},   {"PERDA_KG", "##,###,##0.000"},
            {"KG_PREVISTO", "##,###,##0.000"},
    };
    for (const auto &f : formats) {
        if (data::Field *field = query.findField(QLatin1String(f.field)))
            field->setDisplayFormat(QLatin1String(f.format));
    }
}

} // namespace talqo::deboning
