#pragma once

#include <QStringList>

namespace talqo::deboning {

// The statements behind the deboning query window's filter lists and its family lookup.
class DesossaLookupStatements
{
public:
    // Q_Empresa: the permitted companies as " 01 - NAME" and the row 0 "< Todas >", by that text.
    static QStringList empresa();
    // Q_Linha: deboning lines (process 'D') of permitted companies that the connected user is
    // assigned to, of the company :codigo_empresa unless it is 0, and the row 0 "<Todas>"; by
    // description.
    static QStringList linha();
    // Q_LocalP: every production location as "ID - DESCRIPTION" and the row 0 "<0> < Todos >";
    // by id.
    static QStringList localProducao();
    // What the family button hands to the multi-select lookup dialog: code, description, yield
    // and the active flag, without condition or ordering.
    static QString familia();
};

} // namespace talqo::deboning
