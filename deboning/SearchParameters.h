#pragma once

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

struct TFiltroDesossa;

// The seven parameters every result set of the deboning query window takes.
class SearchParameters
{
public:
    // Assigns them by name, in this order: codigo_empresa (float), data_inicial and data_final
    // (dates without time), ID_LOCAL_PRODUCAO (integer), ID_LINHA_PRODUCAO and CODIGO_FAMILIA
    // (float), formato (text). Every occurrence of a name, in any letter case, gets the value; a
    // statement lacking one of the names throws DataError.
    static void bind(data::Query &query, const TFiltroDesossa &filtro);
};

} // namespace talqo::deboning
