/*
 * Walks a fixed table of field names and masks and sets each mask on the matching field of an
 * entry query, which must already have its fields.
 */
#include "EntradaDisplayFormats.h"

#include "Field.h"
#include "Query.h"

namespace talqo::deboning {

void EntradaDisplayFormats::apply(data::Query &query)
{
    // formatEntradaFields() holds the same pairs, so a format changed here must be changed there
    // too.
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
    for (const auto &entry : formats) {
        if (data::Field *field = query.findField(QLatin1String(entry.field)))
            field->setDisplayFormat(QLatin1String(entry.format));
    }
}

} // namespace talqo::deboning
