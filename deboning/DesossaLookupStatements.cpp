/*
 * Builds the SQL text of the deboning window's filter lists and family lookup. Each filter list
 * puts a fixed row numbered 0 for "all" in front of the real rows with UNION ALL, so a filter
 * value of 0 means no restriction. Nothing is run or bound here; the caller must give linha() its
 * :codigo_empresa.
 */
#include "DesossaLookupStatements.h"

namespace talqo::deboning {

QStringList DesossaLookupStatements::empresa()
{
    // The first SELECT names the columns of the whole union, so its aliases must stay the ones the
    // later rows use.
    return {QStringLiteral("SELECT 0 CODIGO_EMPRESA, '< Todas >' RAZAO_SOCIAL FROM DUAL"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT e.codigo_empresa CODIGO_EMPRESA,"),
            QStringLiteral("       to_char(e.codigo_empresa,'09')||' - '||e.razao_social "
                           "RAZAO_SOCIAL"),
            QStringLiteral("  FROM TALQO_FIS.EMPRESA e"),
            QStringLiteral(" WHERE e.codigo_empresa IN (SELECT ep.codigo_empresa FROM "
                           "TALQO.EMPRESAS_PERMITIDAS ep)"),
            QStringLiteral(" ORDER BY 2")};
}

QStringList DesossaLookupStatements::linha()
{
    // With :codigo_empresa 0 the decode compares l.codigo_empresa with itself, so lines of each
    // permitted company pass; with 3 only those of company 3 do.
    return {QStringLiteral("SELECT 0 ID_LINHA_PRODUCAO, '<Todas>' DESCRICAO FROM DUAL"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT l.id_linha_producao ID_LINHA_PRODUCAO, l.descricao DESCRICAO"),
            QStringLiteral("  FROM TALQO_PCP.LINHA_PRODUCAO l,"),
            QStringLiteral("       TALQO_FIS.EMPRESA e,"),
            QStringLiteral("       TALQO_PCP.USUARIO_LINHA_PRODUCAO u"),
            QStringLiteral(" WHERE e.codigo_empresa = l.codigo_empresa"),
            QStringLiteral("   AND u.id_linha_producao = l.id_linha_producao"),
            QStringLiteral("   AND u.usuario = USER"),
            QStringLiteral("   AND TALQO.PERMISSAO_EMPRESA(e.codigo_empresa) = 1"),
            QStringLiteral("   AND l.tipo_processo = 'D'"),
            QStringLiteral("   AND l.codigo_empresa = "
                           "decode(:codigo_empresa,0,l.codigo_empresa,:codigo_empresa)"),
            QStringLiteral(" ORDER BY 2")};
}

QStringList DesossaLookupStatements::localProducao()
{
    // Sorted by the numeric id, so 2 comes before 10; sorting by the text would reverse them.
    return {QStringLiteral("SELECT 0 ID_LOCAL_PRODUCAO, '<0> < Todos >' DESCRICAO FROM DUAL"),
            QStringLiteral("UNION ALL"),
            QStringLiteral("SELECT lp.id_local_producao ID_LOCAL_PRODUCAO,"),
            QStringLiteral("       (lp.id_local_producao||' - '||lp.descricao) DESCRICAO"),
            QStringLiteral("  FROM TALQO_PCP.LOCAL_PRODUCAO lp"),
            QStringLiteral(" ORDER BY 1")};
}

QString DesossaLookupStatements::familia()
{
    // The quoted aliases keep their case, accents and blank, which Oracle would not accept
    // unquoted.
    return QStringLiteral("select codigo_familia \"Código\", descricao \"Descrição\", "
                          "rendimento_total \"Rendimento %\", ativo from talqo_pcp.familia");
}

} // namespace talqo::deboning
