#include "SearchParameters.h"

#include "Query.h"
#include "TFiltroDesossa.h"

namespace talqo::deboning {

void SearchParameters::bind(data::Query &query, const TFiltroDesossa &filtro)
{
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(filtro.CODIGO_EMPRESA);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(filtro.DATA_INICIAL);
    query.paramByName(QStringLiteral("data_final")).setAsDate(filtro.DATA_FINAL);
    query.paramByName(QStringLiteral("ID_LOCAL_PRODUCAO")).setAsInteger(filtro.ID_LOCAL_PRODUCAO);
    query.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(filtro.ID_LINHA_PRODUCAO);
    query.paramByName(QStringLiteral("CODIGO_FAMILIA")).setAsFloat(filtro.CODIGO_FAMILIA);
    query.paramByName(QStringLiteral("formato")).setAsString(filtro.FORMATO);
}

} // namespace talqo::deboning
