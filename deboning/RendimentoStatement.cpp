#include "RendimentoStatement.h"

#include "EntradaStatements.h"
#include "Field.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReprocessoStatement.h"
#include "StatementLines.h"

namespace talqo::deboning {

namespace {

// A tab's statement as an inline view: its lines indented under the FROM that opens it.
QStringList inlineView(const QStringList &statement)
{
    QStringList lines;
    for (const QString &line : statement)
        lines << QStringLiteral("                        ") + line;
    return lines;
}

} // namespace

// Three levels: the three tabs' statements, each reduced to day, family and its one weight; their
// union grouped by day and family; the family's expected yield and the figures computed from the
// sums on top (CASE rather than DECODE for the yield: a DECODE whose first result is NULL answers
// text). Days are cut to midnight, since the production and reprocessing lots keep the time
// they were stamped at. The tabs' own ORDER BY stays in their views: it orders nothing here but
// keeps their texts whole.
//
// The statement is laid out as a DBA reads it; the formatter leaves it so.
// clang-format off
QStringList rendimentoSql()
{
    QStringList lines = statementLines(R"SQL(
SELECT /*PRG #6519*/ Y.DATA,
       Y.CODIGO_FAMILIA,
       NVL(F.DESCRICAO,'NÃO POSSUI') DESCRICAO_FAMILIA,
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
       DECODE(:ID_LOCAL_PRODUCAO, 0, NULL, :ID_LOCAL_PRODUCAO||' - '||NVL((SELECT LP.DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO LP WHERE LP.ID_LOCAL_PRODUCAO = :ID_LOCAL_PRODUCAO),'NENHUM')) LOCAL_PRODUCAO,
       'Período: '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,
       'Empresa: '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',(SELECT TO_CHAR(E.CODIGO_EMPRESA,'00') ||' - '|| E.RAZAO_SOCIAL FROM TALQO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)) P_EMPRESA
  FROM (SELECT U.DATA,
               U.CODIGO_FAMILIA,
               SUM(U.KG_ENTRADA) KG_ENTRADA,
               SUM(U.KG_PRODUZIDO) KG_PRODUZIDO,
               SUM(U.KG_REPROCESSO) KG_REPROCESSO
          FROM (
                -- entrada: o peso da aba Entrada
                SELECT TRUNC(E.DATA) DATA,
                       E.CODIGO_FAMILIA,
                       E.PESO KG_ENTRADA,
                       0 KG_PRODUZIDO,
                       0 KG_REPROCESSO
                  FROM (
@ENTRADA@
                       ) E
                UNION ALL
                -- produção: o peso da aba Produção, sem as sobras
                SELECT TRUNC(P.DATA) DATA,
                       P.CODIGO_FAMILIA,
                       0 KG_ENTRADA,
                       P.PESO KG_PRODUZIDO,
                       0 KG_REPROCESSO
                  FROM (
@PRODUCAO@
                       ) P
                UNION ALL
                -- reprocesso: o peso da aba Reprocesso, na família do grupo do produto
                SELECT TRUNC(R.DATA) DATA,
                       NVL(FR.CODIGO_FAMILIA,0) CODIGO_FAMILIA,
                       0 KG_ENTRADA,
                       0 KG_PRODUZIDO,
                       R.PESO KG_REPROCESSO
                  FROM (
@REPROCESSO@
                       ) R,
                       TALQO_VEN.PRODUTO PR,
                       TALQO_PCP.GRUPO GR,
                       TALQO_PCP.FAMILIA FR
                 WHERE PR.CODIGO_PRODUTO = R.CODIGO_PRODUTO
                   AND GR.ID_GRUPO(+) = PR.ID_GRUPO
                   AND FR.ID_FAMILIA(+) = GR.ID_FAMILIA
               ) U
         GROUP BY U.DATA, U.CODIGO_FAMILIA) Y,
       TALQO_PCP.FAMILIA F
 WHERE F.CODIGO_FAMILIA(+) = Y.CODIGO_FAMILIA
 ORDER BY Y.DATA, Y.CODIGO_FAMILIA
)SQL");
    QStringList statement;
    for (const QString &line : lines) {
        if (line == QLatin1String("@ENTRADA@"))
            statement << inlineView(entradaAgrupadoTaraSql());
        else if (line == QLatin1String("@PRODUCAO@"))
            statement << inlineView(producaoSql());
        else if (line == QLatin1String("@REPROCESSO@"))
            statement << inlineView(reprocessoSql());
        else
            statement << line;
    }
    return statement;
}
// clang-format on

QStringList rendimentoColumnNames()
{
    return {QStringLiteral("DATA"),
            QStringLiteral("CODIGO_FAMILIA"),
            QStringLiteral("DESCRICAO_FAMILIA"),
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
