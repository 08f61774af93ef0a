#include "OrdemLookupStatement.h"

#include <cmath>
#include <stdexcept>

namespace talqo::deboning {

QString OrdemLookupStatement::text(const QString &dataInicial, const QString &dataFinal,
                                   double codigoEmpresa, double idLinhaProducao,
                                   double codigoFamilia)
{
    const QString empresa = numeral(codigoEmpresa);
    const QString linha = numeral(idLinhaProducao);
    const QString familia = numeral(codigoFamilia);
    // clang-format off
    return QStringLiteral(
            "SELECT /*PRG #6519*/ t.ID_TABELA_PCP \"Número da OP\",\n"
            "       t.DESCRICAO \"Descrição\"\n"
            "  FROM talqo_pcp.tabela_pcp t,\n"
            "       talqo_pcp.familia f\n"
            " WHERE t.id_Familia = f.id_familia (+)\n"
            "   AND t.Data_Programacao BETWEEN %1 AND %2\n"
            "   AND t.codigo_empresa IN (SELECT * FROM talqo.empresas_permitidas)\n"
            "   AND t.codigo_empresa = decode(%3,0,t.codigo_empresa,%3)\n"
            "   AND nvl(t.id_linha_producao,0) = decode(%4,0,nvl(t.id_linha_producao,0),%4)\n"
            "   AND nvl(f.codigo_familia,0) = decode(%5,0,nvl(f.codigo_familia,0),%5)\n"
            // Only orders of the lines granted to the user, as typing a number shows them: the
            // list must not show what another line's orders are.
            "   AND t.id_linha_producao IN (SELECT ul.ID_LINHA_PRODUCAO\n"
            "                                 FROM TALQO_PCP.USUARIO_LINHA_PRODUCAO ul\n"
            "                                WHERE ul.USUARIO = USER)")
            .arg(quoted(dataInicial), quoted(dataFinal), empresa, linha, familia);
    // clang-format on
}

QString OrdemLookupStatement::quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString OrdemLookupStatement::numeral(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("not a finite number");
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0); // whole numbers without exponent or decimals
    return QString::number(value, 'g', 17); // the C locale's full stop, never the user's comma
}

} // namespace talqo::deboning
