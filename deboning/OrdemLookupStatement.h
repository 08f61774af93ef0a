#pragma once

#include <QString>

namespace talqo::deboning {

// The statement of the production-order lookup of the "Ordens de Produção" tab: the number
// ("Número da OP") and description ("Descrição") of the orders (TALQO_PCP.TABELA_PCP) programmed
// in the period, of the permitted companies, limited by the window's company, line and family
// filters (0 for all of each; an order without line or family passes 0), unordered.
//
// The lookup dialog takes one statement text without parameters, so the filter values are written
// into it: the two dates as text literals, read by the server in the session's date format, and
// the three codes as numerals written here from numbers. No text is spliced as it stands.
class OrdemLookupStatement
{
public:
    // `dataInicial` and `dataFinal` are the date fields' texts (dd/mm/yyyy); a text the server
    // cannot read as a date makes it refuse the statement.
    static QString text(const QString &dataInicial, const QString &dataFinal, double codigoEmpresa,
                        double idLinhaProducao, double codigoFamilia);

    // A text literal: the text in single quotes, each quote inside it doubled.
    static QString quoted(const QString &text);
    // A number as an SQL numeral ("12", "-3", "2.5"); std::invalid_argument for infinity or NaN.
    static QString numeral(double value);

    // How the tab opens the predicate lookup dialog with the statement: it returns the first
    // column, searches by default in the second with the first operator word, starts unordered.
    static constexpr int ResultField = 1;
    static constexpr int DefaultField = 2;
    static constexpr int DefaultOperator = 1;
};

} // namespace talqo::deboning
