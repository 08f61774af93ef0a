#pragma once

#include "Variant.h"

#include <QDate>
#include <QString>

namespace talqo::deboning {

// The filters of one search of the deboning query window, read from its controls when the search
// runs. The field names are the statement parameters that receive them; 0 means all for the
// company, line, family and location.
struct TFiltroDesossa
{
    double CODIGO_EMPRESA = 0;
    double ID_LINHA_PRODUCAO = 0;
    double CODIGO_FAMILIA = 0;
    QDate DATA_INICIAL;
    QDate DATA_FINAL;
    QString FORMATO = QStringLiteral("S");
    int ID_LOCAL_PRODUCAO = 0;
    // Not parameters: they pick the entry statement.
    bool EntradaAnaliticaPeso = false;
    bool AgruparTaras = false;

    // "A" when the format group's item 0 ("Analítico") is chosen, "S" for any other state.
    static QString formatoDe(int itemIndex);
    // A lookup box's key as a filter value: a box with no row chosen reads as 0 (all).
    static double keyAsFloat(const data::Variant &key);
    static int keyAsInteger(const data::Variant &key);
};

} // namespace talqo::deboning
