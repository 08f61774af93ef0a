#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

struct TFiltroDesossa;

// What a detail lists: the rows behind the figures of one product of a result tab, and in format
// "A" of one day of it (the day the tab groups the row under). The product is its code as the
// grid shows it.
struct DetailKey
{
    QString produto;
    std::optional<QDate> dia;
};

// The order of a detail's rows: one of detailColumnNames(), ascending or descending.
struct DetailOrder
{
    QString column = QStringLiteral("DATA_HORA");
    bool descending = false;
};

// A column of a detail window's grid; a footer format sums the column.
struct DetailColumnLayout
{
    const char *field;
    const char *caption;
    int width;
    const char *footerFormat = nullptr;
};

// One result tab's detail: the statement that lists the rows behind the tab's figures and how
// the detail window shows them. The statement is made of the tab statement's own FROM and WHERE
// lines (the same joins, grants, filters, periods, cancellation and reversal rules), one branch per
// source of the tab, each row one lot, weighing or ledger movement with the boxes, pieces, weight
// and tare it adds to the tab. Beside the seven search parameters it takes DETALHE_PRODUTO
// (text), DETALHE_POR_DIA (integer, 1 to keep only the day) and DETALHE_DIA (date): see
// DetailStatements::bind.
struct DetailSource
{
    const char *name; // as desossa-report names the tab
    const char *caption; // the window's title after "Detalhe - "
    int tab; // the query window's page index
    QStringList (*sql)(const DetailOrder &order);
    std::vector<DetailColumnLayout> columns;
};

class DetailStatements
{
public:
    // The detail of the query window's page `tab`; nullptr for a tab without one.
    static const DetailSource *sourceOfTab(int tab);
    // By the name desossa-report uses; nullptr when there is none.
    static const DetailSource *sourceNamed(const QString &name);

    static QStringList entradaSql(const DetailOrder &order = {});
    static QStringList producaoSql(const DetailOrder &order = {});
    static QStringList reprocessoSql(const DetailOrder &order = {});
    static QStringList reimpressaoSql(const DetailOrder &order = {});

    // Every detail statement's columns, in their order; a DetailOrder names one of them.
    static QStringList columnNames();

    // The seven search parameters of `filtro` and the key, bound by name: the product as text,
    // the day as a date with DETALHE_POR_DIA 1, or DETALHE_POR_DIA 0 (and the first date of the
    // period, unused) without a day.
    static void bind(data::Query &query, const TFiltroDesossa &filtro, const DetailKey &key);
    // The filters a tab's result set was searched with, read back from its bound parameters, so
    // that a detail of one of its rows uses them even after the controls changed.
    static TFiltroDesossa filtroOf(data::Query &searched);
    // After-open handler: weights and tares "##,###,##0.000", counts "##,###,##0".
    static void formatFields(data::Query &query);
};

} // namespace talqo::deboning
