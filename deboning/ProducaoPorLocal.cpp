#include "ProducaoPorLocal.h"

#include "Field.h"
#include "Query.h"

namespace talqo::deboning {

QStringList ProducaoPorLocal::statement()
{
    return {QStringLiteral("SELECT nvl(p.producao_por_local,0) PRODUCAO_POR_LOCAL"),
            QStringLiteral("  FROM TALQO_PCP.PARAMETROS p"),
            QStringLiteral(" WHERE p.codigo_empresa = :codigo_empresa")};
}

bool ProducaoPorLocal::usa(const data::Variant &codigoEmpresa, const QString &databaseName,
                           std::exception_ptr *failure)
{
    try {
        data::Query query;
        query.setDatabaseName(databaseName);
        query.setSql(statement());
        data::Param &param = query.paramByName(QStringLiteral("codigo_empresa"));
        if (codigoEmpresa.isNull())
            param.clear();
        else
            param.setAsFloat(codigoEmpresa.toDouble());
        query.open();
        return !query.isEmpty() && query.field(0)->asFloat() == 1;
    } catch (const std::exception &) {
        if (failure)
            *failure = std::current_exception();
        return false;
    }
}

} // namespace talqo::deboning
