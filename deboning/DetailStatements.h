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

// What a detail lists: the rows behind one row of a result tab, named by every value that tells
// that row from the others on its tab. Each part is optional; a part that is set keeps the rows
// whose value is that one, as the tab computes it for the row:
// - the product (its code as the grid shows it; empty: any product);
// - the day the tab groups the row under (format "A");
// - the family, and the company (production splits its rows by both);
// - the location, with -1 for the rows without one (production with one location searched shows
//   the sources without a location on rows of their own);
// - the production line, -1 for the sources without one (the yield with every line searched);
// - the operator and the three tares of the entry weighings (the entry tab's rows are per
//   operator, and per tare combination unless its tares are summed).
struct DetailKey
{
    QString produto;
    std::optional<QDate> dia;
    std::optional<int> familia;
    std::optional<int> empresa;
    std::optional<int> local;
    std::optional<int> linha;
    std::optional<QString> usuario;
    struct Taras
    {
        double gancheira = 0;
        double carretilha = 0;
        double balancim = 0;
    };
    std::optional<Taras> taras;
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

// One result tab's detail: the statement that lists the rows behind a row of the tab and how the
// detail window shows them. The statement is made of the tab statement's own FROM and WHERE lines
// (the same joins, grants, filters, periods, cancellation and reversal rules), one branch per
// source of the tab, each row one lot, weighing or ledger movement with the boxes, pieces, weight
// and tare it adds to the tab; the side it adds to (LADO: "Entrada", "Produção", "Reprocesso",
// "Reimpressão") and its weight again under KG_ENTRADA, KG_PRODUZIDO or KG_REPROCESSO. Beside the
// seven search parameters it takes one parameter per part of the key that is set, named in
// DetailStatements::bind; the statement's text depends only on which parts are set.
struct DetailSource
{
    const char *name; // as desossa-report names the tab
    const char *caption; // the window's title after "Detalhe - "
    int tab; // the query window's page index
    QStringList (*sql)(const DetailOrder &order, const DetailKey &key);
    std::vector<DetailColumnLayout> columns;
};

class DetailStatements
{
public:
    // The detail of the query window's page `tab`; nullptr for a tab without one.
    static const DetailSource *sourceOfTab(int tab);
    // By the name desossa-report uses; nullptr when there is none.
    static const DetailSource *sourceNamed(const QString &name);

    static QStringList entradaSql(const DetailOrder &order = {}, const DetailKey &key = {});
    static QStringList producaoSql(const DetailOrder &order = {}, const DetailKey &key = {});
    static QStringList reprocessoSql(const DetailOrder &order = {}, const DetailKey &key = {});
    static QStringList reimpressaoSql(const DetailOrder &order = {}, const DetailKey &key = {});
    // The yield's: the entry weighings, production and reprocessing behind a day, family and line.
    static QStringList rendimentoSql(const DetailOrder &order = {}, const DetailKey &key = {});

    // Every detail statement's columns, in their order; a DetailOrder names one of them.
    static QStringList columnNames();

    // The seven search parameters of `filtro` and the parts of the key that are set, bound by
    // name: DETALHE_PRODUTO and DETALHE_USUARIO as text, DETALHE_DIA as a date, DETALHE_FAMILIA,
    // DETALHE_EMPRESA, DETALHE_LOCAL and DETALHE_LINHA as integers, DETALHE_TARA_GANCHEIRA,
    // DETALHE_TARA_CARRETILHA and DETALHE_TARA_BALANCIM as numbers.
    static void bind(data::Query &query, const TFiltroDesossa &filtro, const DetailKey &key);
    // The key of row `row` of a tab's searched result set: what the tab (`tab`, the page index)
    // splits its rows by under the filters it was searched with. `tarasSomadas` tells that the
    // entry tab's rows sum the tares (they are not part of the key then). Where the tab hides the
    // company its rows are split by (hidesCompany), it runs the detail of the other parts on the
    // searched set's database to find it; no company when the figures tell none.
    static DetailKey keyOfRow(int tab, const data::Query &searched, int row,
                              const TFiltroDesossa &filtro, bool tarasSomadas = false);
    // Whether the tab's rows are per company while they do not show it: "Reprocesso" and
    // "Reimpressão" with every company searched group by company but show only the heading
    // "< Todas >". The key of such a row takes the company whose rows in the detail of the row's
    // other key parts (`detail`, opened) have the row's boxes and weight: companyOfFigures.
    static bool hidesCompany(int tab, const TFiltroDesossa &filtro);
    // The company of `detail`'s counting rows whose boxes (QUANTIDADE) and weight (PESO) add up to
    // `quantidade` and `peso`; none when no company, or more than one, does.
    static std::optional<int> companyOfFigures(const data::Query &detail, double quantidade,
                                               double peso);
    // The filters a tab's result set was searched with, read back from its bound parameters, so
    // that a detail of one of its rows uses them even after the controls changed.
    static TFiltroDesossa filtroOf(data::Query &searched);
    // After-open handler: weights and tares "##,###,##0.000", counts "##,###,##0".
    static void formatFields(data::Query &query);
};

} // namespace talqo::deboning
