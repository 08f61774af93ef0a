/*
 * Assembles the three Oracle statements of the entry tab from shared text fragments, and names and
 * formats their result columns. Each statement nests three selects: level 1 reads the weighings,
 * level 2 adds the location's description, and level 3 computes the average, the location text and
 * the unit value. The fragments are not complete SQL: commas and parentheses opened in one are
 * closed in another, so their order matters. What differs between the statements is mainly how
 * tares are treated and whether rows are grouped. A column added to one level must be carried
 * through the levels above it and through the GROUP BY lists where there are any.
 */
#include "EntradaStatements.h"

#include "Field.h"
#include "Query.h"

#include <initializer_list>

namespace talqo::deboning {

namespace {

// Turns the literals into one list entry per SQL line. They are read as UTF-8 because some hold
// accented letters, such as those in 'Período' and 'NÃO POSSUE', which a Latin-1 conversion would
// garble.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList result;
    result.reserve(qsizetype(texts.size()));
    for (const char *text : texts)
        result << QString::fromUtf8(text);
    return result;
}

// The statements are laid out as a DBA reads them; the formatter leaves them so.
// clang-format off

// Level 1, first columns: the report headings, the family and product, the location (the
// ordering id only when one location is asked for) and the order date in format 'A'.
QStringList weighingKeyColumns()
{
    // The last line ends in a comma, so the caller must append further columns. In the grouped
    // statements every table column used here also has to stand in the level 1 GROUP BY, or Oracle
    // rejects the statement. With company 0 the heading is the same text for every company, so
    // rows of different companies can fall together at level 3. In the same way DATA is null for
    // each row unless FORMATO is 'A', which lets the order dates merge there.
    return lines({
            "               SELECT 'Empresa : '||DECODE(:CODIGO_EMPRESA,0,'< Todas >',TO_CHAR(E.CODIGO_EMPRESA,'00')||' - '||E.RAZAO_SOCIAL) P_EMPRESA,",
            "                      'Período : '||TO_CHAR(:DATA_INICIAL,'DD/MM/YYYY')||' à '||TO_CHAR(:DATA_FINAL,'DD/MM/YYYY') P_PERIODO,",
            "                      NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,",
            "                      NVL(F.DESCRICAO,'NÃO POSSUE') DESCRICAO_FAMILIA,",
            "                      R.SEQUENCIAL_PRODUTO,",
            "                      R.CODIGO_PRODUTO,",
            "                      R.DESCRICAO DESCRICAO_PRODUTO,",
            "                      CASE WHEN :ID_LOCAL_PRODUCAO = 0 THEN NULL ELSE P.ID_LOCAL_PRODUCAO END ORDENA_LOCAL,",
            "                      P.ID_LOCAL_PRODUCAO,",
            "                      DECODE(:FORMATO,'A',O.DATA,NULL) DATA,",
            "                      P.USUARIO,",
    });
}

// Level 1, sources and conditions: the weighings of the period on orders of the permitted
// companies whose production line the connected user is assigned to, and the filters.
QStringList weighingSources()
{
    // A filter value of 0 makes DECODE return the column itself, so the condition compares the
    // column with itself and lets every row pass. Where the column may be null, both sides need
    // NVL, since NULL = NULL is not true in SQL and the row would be lost: for location 0 a
    // weighing without a location compares 0 = 0 and stays, while for location 5 it compares 0 = 5
    // and drops out. USER is the connected Oracle user, so a user without an assigned line gets no
    // rows.
    return lines({
            "                 FROM TALQO_PEC.PESAGEM_DESOSSA P,",
            "                      TALQO_PCP.ORDEM_PRODUCAO O,",
            "                      TALQO_FIS.EMPRESA E,",
            "                      TALQO_PCP.FAMILIA F,",
            "                      TALQO_VEN.PRODUTO R,",
            "                      TALQO_PCP.TABELA_PCP T,",
            "                      TALQO_PCP.USUARIO_LINHA_PRODUCAO UL",
            "                WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA",
            "                  AND O.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TALQO.EMPRESAS_PERMITIDAS EP)",
            "                  AND P.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO",
            "                  AND O.ID_TABELA_PCP = T.ID_TABELA_PCP",
            "                  AND F.ID_FAMILIA = T.ID_FAMILIA",
            "                  AND R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
            "                  AND UL.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO",
            "                  AND UL.USUARIO = USER",
            "                  AND O.CODIGO_EMPRESA           = DECODE(:CODIGO_EMPRESA,0,O.CODIGO_EMPRESA,:CODIGO_EMPRESA)",
            "                  AND P.DATA_MOVIMENTO           BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)+0.9999",
            "                  AND nvl(P.Id_Local_Producao,0) = decode(:Id_Local_Producao, 0, nvl(P.Id_Local_Producao,0), :Id_Local_Producao)",
            "                  AND nvl(T.ID_LINHA_PRODUCAO,0) = DECODE(:ID_LINHA_PRODUCAO,0,nvl(T.ID_LINHA_PRODUCAO,0),:ID_LINHA_PRODUCAO)",
            "                  AND nvl(F.CODIGO_FAMILIA,0)    = DECODE(:CODIGO_FAMILIA,0,nvl(F.CODIGO_FAMILIA,0),:CODIGO_FAMILIA)",
    });
}

// Level 2, first columns: the location columns are null when all locations are asked for, so
// that the rows of every location fall together; a location without a register is "NENHUM".
QStringList locationColumns()
{
    // Opens the level 2 subquery that locationJoin() closes. With location 0, weighings at
    // locations 3 and 7 both get null here, so level 3 can group them into one row; with location
    // 3 the number and its description are kept.
    return lines({
            "       FROM (SELECT V.P_EMPRESA,",
            "                    V.P_PERIODO,",
            "                    V.CODIGO_FAMILIA,",
            "                    V.DESCRICAO_FAMILIA,",
            "                    V.SEQUENCIAL_PRODUTO,",
            "                    V.CODIGO_PRODUTO,",
            "                    V.DESCRICAO_PRODUTO,",
            "                    CASE WHEN :ID_LOCAL_PRODUCAO = 0 THEN NULL ELSE V.ID_LOCAL_PRODUCAO END ID_LOCAL_PRODUCAO,",
            "                    CASE WHEN :ID_LOCAL_PRODUCAO = 0 THEN NULL ELSE NVL(LP.DESCRICAO,'NENHUM') END DESCRICAO_LOCAL,",
            "                    V.ORDENA_LOCAL,",
            "                    V.DATA,",
            "                    V.PESO_TOTAL,",
    });
}

// Level 2, end: the outer join that keeps weighings whose location has no register.
QStringList locationJoin()
{
    // The (+) marks LP as the optional side. Without it, a weighing with a null or unregistered
    // location would vanish from the rows. The closing parenthesis ends the subquery opened in
    // locationColumns(), and its alias V is what level 3 reads.
    return lines({
            "                    TALQO_PCP.LOCAL_PRODUCAO LP",
            "              WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL_PRODUCAO) V",
    });
}

// Level 3: the location text over the values before replacement, and the product's average cost
// in the period (both ends included), 0 without cost.
QStringList localAndUnitValue()
{
    // These are the last two columns, hence no comma at the end. The unqualified names refer to
    // the columns of V, not to the NVL aliases of the same select, so with all locations the text
    // is just ' - '. AVG over no rows still returns one row holding null, which is why NVL stands
    // outside the subquery; costs of 10 and 12 give 11. The subquery depends on
    // V.SEQUENCIAL_PRODUTO, which therefore must stay in the outer GROUP BY.
    return lines({
            "       (ID_LOCAL_PRODUCAO ||' - '|| DESCRICAO_LOCAL) LOCAL_PRODUCAO,",
            "       NVL((SELECT AVG(c.VALOR)",
            "              FROM TALQO_PCP.CUSTO_PRODUTO c",
            "             WHERE c.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO",
            "               AND c.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL),0) VALOR_UNITARIO",
    });
}

QStringList ordering()
{
    // DATA and ORDENA_LOCAL hold one value throughout when no order date or no single location is
    // asked for, so the family and product codes then decide the order. Rows equal in these four
    // columns come in no fixed order.
    return lines({" ORDER BY DATA, ORDENA_LOCAL, CODIGO_FAMILIA, CODIGO_PRODUTO"});
}

} // namespace

// Gives code outside this file the same joins and filters, so a detail list picks the same
// weighings as the totals. A statement using them must bind the six parameters they name; FORMATO
// is not among them.
QStringList entradaWeighingSources()
{
    return weighingSources();
}

QStringList entradaAgrupadoSql()
{
    // MEDIA divides the summed weight by the summed count rather than averaging the averages: 3
    // weighings of 300 in all and 1 of 80 give 380 / 4 = 95, not 90. The divisor cannot be zero,
    // because each level 1 group counts at least one weighing.
    QStringList sql = lines({
            "SELECT /*PRG #6519*/ V.P_EMPRESA,",
            "       V.P_PERIODO,",
            "       V.CODIGO_FAMILIA,",
            "       V.DESCRICAO_FAMILIA,",
            "       V.SEQUENCIAL_PRODUTO,",
            "       V.CODIGO_PRODUTO,",
            "       V.DESCRICAO_PRODUTO,",
            "       NVL(V.ID_LOCAL_PRODUCAO,0) ID_LOCAL_PRODUCAO,",
            "       NVL(V.DESCRICAO_LOCAL,' ') DESCRICAO_LOCAL,",
            "       NVL(V.ORDENA_LOCAL,0) ORDENA_LOCAL,",
            "       V.DATA,",
            "       V.PESO_TOTAL,",
            "       V.QUANTIDADE_TOTAL,",
            "       (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,",
            "       SUM(V.QUANTIDADE) QUANTIDADE,",
            "       SUM(V.PESO) PESO,",
            "       V.TARA_GANCHEIRA,",
            "       V.TARA_CARRETILHA,",
            "       V.TARA_BALANCIM,",
            "       SUM(V.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,",
            "       SUM(V.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO,",
            "       V.USUARIO,",
    });
    // Level 1 groups by the raw tares but selects them through NVL, so null and 0 start as two
    // groups and fall together at level 3. SUM(SUM(P.PESO)) OVER() adds up the groups' weights:
    // groups of 300 and 80 both carry 380. Level 2 does the same for the counts. Both totals are
    // equal on every row, so listing them in the outer GROUP BY satisfies Oracle without splitting
    // any group.
    sql << localAndUnitValue() << locationColumns()
        << lines({
                   "                    SUM(QUANTIDADE) OVER() QUANTIDADE_TOTAL,",
                   "                    V.QUANTIDADE,",
                   "                    V.PESO,",
                   "                    V.TARA_GANCHEIRA,",
                   "                    V.TARA_CARRETILHA,",
                   "                    V.TARA_BALANCIM,",
                   "                    V.TARA_GANCHEIRA_PRODUTO,",
                   "                    V.TARA_CARRETILHA_PRODUTO,",
                   "                    V.USUARIO",
                   "               FROM (",
           })
        << weighingKeyColumns()
        << lines({
                   "                      COUNT(1) QUANTIDADE,",
                   "                      SUM(P.PESO) PESO,",
                   "                      SUM(SUM(P.PESO)) OVER() PESO_TOTAL,",
                   "                      NVL(P.TARA_GANCHEIRA,0) TARA_GANCHEIRA,",
                   "                      NVL(P.TARA_CARRETILHA,0) TARA_CARRETILHA,",
                   "                      NVL(P.TARA_BALANCIM,0) TARA_BALANCIM,",
                   "                      SUM(P.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,",
                   "                      SUM(P.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO",
           })
        << weighingSources()
        << lines({
                   "                GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, R.CODIGO_PRODUTO, F.CODIGO_FAMILIA, F.DESCRICAO,",
                   "                         R.SEQUENCIAL_PRODUTO, R.DESCRICAO, P.ID_LOCAL_PRODUCAO, O.DATA, P.USUARIO,",
                   "                         P.TARA_GANCHEIRA, P.TARA_CARRETILHA, P.TARA_BALANCIM) V,",
           })
        << locationJoin()
        << lines({
                   " GROUP BY V.P_EMPRESA, V.P_PERIODO, V.CODIGO_FAMILIA, V.DESCRICAO_FAMILIA, V.SEQUENCIAL_PRODUTO,",
                   "          V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.ID_LOCAL_PRODUCAO, V.DESCRICAO_LOCAL, V.ORDENA_LOCAL,",
                   "          V.DATA, V.PESO_TOTAL, V.QUANTIDADE_TOTAL, V.USUARIO,",
                   "          V.TARA_GANCHEIRA, V.TARA_CARRETILHA, V.TARA_BALANCIM",
           })
        << ordering();
    return sql;
}

// Differs from entradaAgrupadoSql() in that the three tares are summed at levels 1 and 3 and are
// missing from both GROUP BY lists. Two weighings with hook-rack tares of 2 and 3 that otherwise
// match thus give one row with 5, where the other statement gives two rows.
QStringList entradaAgrupadoTaraSql()
{
    QStringList sql = lines({
            "SELECT /*PRG #6519*/ V.P_EMPRESA,",
            "       V.P_PERIODO,",
            "       V.CODIGO_FAMILIA,",
            "       V.DESCRICAO_FAMILIA,",
            "       V.SEQUENCIAL_PRODUTO,",
            "       V.CODIGO_PRODUTO,",
            "       V.DESCRICAO_PRODUTO,",
            "       V.ID_LOCAL_PRODUCAO,",
            "       V.DESCRICAO_LOCAL,",
            "       V.ORDENA_LOCAL,",
            "       V.DATA,",
            "       V.PESO_TOTAL,",
            "       V.QUANTIDADE_TOTAL,",
            "       (SUM(PESO) / SUM(QUANTIDADE)) MEDIA,",
            "       SUM(V.QUANTIDADE) QUANTIDADE,",
            "       SUM(V.PESO) PESO,",
            "       SUM(V.TARA_GANCHEIRA) TARA_GANCHEIRA,",
            "       SUM(V.TARA_CARRETILHA) TARA_CARRETILHA,",
            "       SUM(V.TARA_BALANCIM) TARA_BALANCIM,",
            "       SUM(V.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,",
            "       SUM(V.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO,",
            "       V.USUARIO,",
    });
    // SUM skips nulls, so a tare missing on some weighings counts as nothing, but a group where it
    // is missing on all of them yields null, as no NVL is applied here. The location columns also
    // stay null when all locations are asked for.
    sql << localAndUnitValue() << locationColumns()
        << lines({
                   "                    SUM(QUANTIDADE) OVER() QUANTIDADE_TOTAL,",
                   "                    V.QUANTIDADE,",
                   "                    V.PESO,",
                   "                    V.TARA_GANCHEIRA,",
                   "                    V.TARA_CARRETILHA,",
                   "                    V.TARA_BALANCIM,",
                   "                    V.TARA_GANCHEIRA_PRODUTO,",
                   "                    V.TARA_CARRETILHA_PRODUTO,",
                   "                    V.USUARIO",
                   "               FROM (",
           })
        << weighingKeyColumns()
        << lines({
                   "                      COUNT(1) QUANTIDADE,",
                   "                      SUM(P.PESO) PESO,",
                   "                      SUM(SUM(P.PESO)) OVER() PESO_TOTAL,",
                   "                      SUM(P.TARA_GANCHEIRA) TARA_GANCHEIRA,",
                   "                      SUM(P.TARA_CARRETILHA) TARA_CARRETILHA,",
                   "                      SUM(P.TARA_BALANCIM) TARA_BALANCIM,",
                   "                      SUM(P.TARA_GANCHEIRA_PRODUTO) TARA_GANCHEIRA_PRODUTO,",
                   "                      SUM(P.TARA_CARRETILHA_PRODUTO) TARA_CARRETILHA_PRODUTO",
           })
        << weighingSources()
        << lines({
                   "                GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, R.CODIGO_PRODUTO, F.CODIGO_FAMILIA, F.DESCRICAO,",
                   "                         R.SEQUENCIAL_PRODUTO, R.DESCRICAO, P.ID_LOCAL_PRODUCAO, O.DATA, P.USUARIO) V,",
           })
        << locationJoin()
        << lines({
                   " GROUP BY V.P_EMPRESA, V.P_PERIODO, V.CODIGO_FAMILIA, V.DESCRICAO_FAMILIA, V.SEQUENCIAL_PRODUTO,",
                   "          V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.ID_LOCAL_PRODUCAO, V.DESCRICAO_LOCAL, V.ORDENA_LOCAL,",
                   "          V.DATA, V.PESO_TOTAL, V.QUANTIDADE_TOTAL, V.USUARIO",
           })
        << ordering();
    return sql;
}

// Without a GROUP BY at any level, weighings alike in every column remain separate rows.
QStringList entradaAnaliticoSql()
{
    QStringList sql = lines({
            "SELECT /*PRG #6519*/ V.P_EMPRESA,",
            "       V.P_PERIODO,",
            "       V.CODIGO_FAMILIA,",
            "       V.DESCRICAO_FAMILIA,",
            "       V.SEQUENCIAL_PRODUTO,",
            "       V.CODIGO_PRODUTO,",
            "       V.DESCRICAO_PRODUTO,",
            "       NVL(V.ID_LOCAL_PRODUCAO,0) ID_LOCAL_PRODUCAO,",
            "       NVL(V.DESCRICAO_LOCAL,' ') DESCRICAO_LOCAL,",
            "       NVL(V.ORDENA_LOCAL,0) ORDENA_LOCAL,",
            "       V.DATA,",
            "       V.PESO_TOTAL,",
            "       V.QUANTIDADE_TOTAL,",
            "       (V.PESO / V.QUANTIDADE) MEDIA,",
            "       V.QUANTIDADE,",
            "       V.PESO,",
            "       V.TARA_GANCHEIRA,",
            "       V.TARA_CARRETILHA,",
            "       V.TARA_BALANCIM,",
            "       V.TARA_GANCHEIRA_PRODUTO,",
            "       V.TARA_CARRETILHA_PRODUTO,",
            "       V.USUARIO,",
    });
    // QUANTIDADE is the constant 1, so MEDIA equals the row's own weight and the column set
    // matches that of the grouped statements. Both totals are taken at level 1 with OVER(), which
    // keeps the single rows: three weighings give three rows, each with QUANTIDADE_TOTAL 3. Level
    // 2 therefore passes the count on instead of summing it.
    sql << localAndUnitValue() << locationColumns()
        << lines({
                   "                    V.QUANTIDADE_TOTAL,",
                   "                    V.QUANTIDADE,",
                   "                    V.PESO,",
                   "                    V.TARA_GANCHEIRA,",
                   "                    V.TARA_CARRETILHA,",
                   "                    V.TARA_BALANCIM,",
                   "                    V.TARA_GANCHEIRA_PRODUTO,",
                   "                    V.TARA_CARRETILHA_PRODUTO,",
                   "                    V.USUARIO",
                   "               FROM (",
           })
        << weighingKeyColumns()
        << lines({
                   "                      1 QUANTIDADE,",
                   "                      P.PESO,",
                   "                      COUNT(1) OVER() QUANTIDADE_TOTAL,",
                   "                      SUM(P.PESO) OVER() PESO_TOTAL,",
                   "                      P.TARA_GANCHEIRA,",
                   "                      P.TARA_CARRETILHA,",
                   "                      P.TARA_BALANCIM,",
                   "                      P.TARA_GANCHEIRA_PRODUTO,",
                   "                      P.TARA_CARRETILHA_PRODUTO",
           })
        << weighingSources()
        << lines({"                 ) V,"})
        << locationJoin() << ordering();
    return sql;
}

// clang-format on

QStringList entradaColumnNames()
{
    // Must follow the select lists above: the first 22 names come from each statement's own
    // opening lines, the last two from localAndUnitValue().
    return {QStringLiteral("P_EMPRESA"),
            QStringLiteral("P_PERIODO"),
            QStringLiteral("CODIGO_FAMILIA"),
            QStringLiteral("DESCRICAO_FAMILIA"),
            QStringLiteral("SEQUENCIAL_PRODUTO"),
            QStringLiteral("CODIGO_PRODUTO"),
            QStringLiteral("DESCRICAO_PRODUTO"),
            QStringLiteral("ID_LOCAL_PRODUCAO"),
            QStringLiteral("DESCRICAO_LOCAL"),
            QStringLiteral("ORDENA_LOCAL"),
            QStringLiteral("DATA"),
            QStringLiteral("PESO_TOTAL"),
            QStringLiteral("QUANTIDADE_TOTAL"),
            QStringLiteral("MEDIA"),
            QStringLiteral("QUANTIDADE"),
            QStringLiteral("PESO"),
            QStringLiteral("TARA_GANCHEIRA"),
            QStringLiteral("TARA_CARRETILHA"),
            QStringLiteral("TARA_BALANCIM"),
            QStringLiteral("TARA_GANCHEIRA_PRODUTO"),
            QStringLiteral("TARA_CARRETILHA_PRODUTO"),
            QStringLiteral("USUARIO"),
            QStringLiteral("LOCAL_PRODUCAO"),
            QStringLiteral("VALOR_UNITARIO")};
}

// Needs an open query, since the fields are looked up in its result. It changes how values are
// displayed, not the values.
void formatEntradaFields(data::Query &query)
{
    // Same pairs as in EntradaDisplayFormats::apply(); keep both tables equal, or the format of a
    // column will depend on which of the two ran.
    static const struct
    {
        const char *field;
        const char *format;
    } formats[] = {
            {"PESO", "##,###,##0.000"},
            {"MEDIA", "##,###,##0.000"},
            {"TARA_CARRETILHA", "##,###,##0.000"},
            {"TARA_GANCHEIRA", "##,###,##0.000"},
            {"TARA_CARRETILHA_PRODUTO", "##,###,##0.000"},
            {"TARA_GANCHEIRA_PRODUTO", "##,###,##0.000"},
            {"PESO_TOTAL", "##,###,##0.0"},
            {"QUANTIDADE", "##,###,##0"},
            {"QUANTIDADE_TOTAL", "##,###,##0"},
            {"VALOR_UNITARIO", "##,###,##0.00"},
    };
    for (const auto &f : formats) {
        if (data::Field *field = query.findField(QLatin1String(f.field)))
            field->setDisplayFormat(QLatin1String(f.format));
    }
}

} // namespace talqo::deboning
