#include "DetailStatements.h"

#include "EntradaStatements.h"
#include "Field.h"
#include "Param.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReimpressaoStatement.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "TFiltroDesossa.h"

#include <stdexcept>

namespace talqo::deboning {

namespace {

// The columns of every detail, in their order.
const char *const columnList[] = {
        "ORIGEM",           "LOTE",
        "DATA_HORA",        "DATA",
        "CODIGO_PRODUTO",   "DESCRICAO_PRODUTO",
        "CODIGO_FAMILIA",   "EMPRESA",
        "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO",
        "ID_TABELA_PCP",    "ID_ORDEM_PRODUCAO",
        "USUARIO",          "QUANTIDADE",
        "QUANTIDADE_PECA",  "PESO",
        "TARA",             "TARA_GANCHEIRA",
        "TARA_CARRETILHA",  "TARA_BALANCIM",
        "TARA_GANCHEIRA_PRODUTO", "TARA_CARRETILHA_PRODUTO",
        "DATA_CANCELAMENTO", "DATA_ESTORNO",
        "SITUACAO",
};
constexpr std::size_t columnCount = sizeof(columnList) / sizeof(columnList[0]);

// One source of a tab as a branch of its detail: the expressions of the detail's columns (in the
// order of columnList) over the source's aliases, the source's own FROM and WHERE lines, and the
// expressions the key narrows: the product code and the day the tab groups the row under.
struct Branch
{
    const char *comment;
    std::vector<const char *> columns;
    QStringList fromWhere;
    const char *produto;
    const char *dia;
};

QStringList branchSql(const Branch &branch)
{
    if (branch.columns.size() != columnCount)
        throw std::logic_error("a detail branch must give every detail column");
    QStringList sql;
    sql << QStringLiteral("                -- %1").arg(QString::fromUtf8(branch.comment));
    for (std::size_t i = 0; i < columnCount; ++i) {
        sql << QStringLiteral("                %1 %2 %3%4")
                       .arg(i == 0 ? QStringLiteral("SELECT") : QStringLiteral("      "),
                            QString::fromUtf8(branch.columns[i]), QLatin1String(columnList[i]),
                            i + 1 < columnCount ? QStringLiteral(",") : QString());
    }
    sql << branch.fromWhere;
    sql << QStringLiteral("                   AND %1 = :DETALHE_PRODUTO")
                    .arg(QLatin1String(branch.produto));
    sql << QStringLiteral("                   AND ((:DETALHE_POR_DIA = 0) OR (TRUNC(%1) = :DETALHE_DIA))")
                    .arg(QLatin1String(branch.dia));
    return sql;
}

QStringList unionSql(const std::vector<Branch> &branches, const DetailOrder &order)
{
    if (!DetailStatements::columnNames().contains(order.column))
        throw std::invalid_argument("a detail is ordered by one of its columns");
    QStringList sql;
    sql << QStringLiteral("SELECT /*PRG #6519*/ D.*");
    sql << QStringLiteral("  FROM (");
    for (std::size_t i = 0; i < branches.size(); ++i) {
        if (i > 0)
            sql << QStringLiteral("                UNION ALL");
        sql << branchSql(branches[i]);
    }
    sql << QStringLiteral("       ) D");
    const QString direction = order.descending ? QStringLiteral(" DESC") : QString();
    sql << QStringLiteral(" ORDER BY %1%2, ORIGEM, LOTE").arg(order.column, direction);
    return sql;
}

enum class LotTable { Lots, ReversedLots };

// A source of labelled lots (T) with their product (P): the lot, its line, location and production
// table, and whether it was cancelled or reversed; lots have no order. `data` is the tab's DATA
// column over the source, which the key's day narrows without its time.
Branch lotBranch(const char *comment, QStringList fromWhere, const char *origem, LotTable table,
                 const char *empresa, const char *linha, const char *data)
{
    const bool reversed = table == LotTable::ReversedLots;
    return Branch {
            comment,
            {origem,
             "T.ID_LOTE_ENTRADA",
             "T.DATA_PRODUCAO",
             data,
             "P.CODIGO_PRODUTO",
             "P.DESCRICAO",
             "NVL(F.CODIGO_FAMILIA,0)",
             empresa,
             linha,
             "T.ID_LOCAL_PRODUCAO",
             "T.ID_TABELA_PCP",
             "NULL",
             "T.USUARIO",
             "1",
             "T.QUANTIDADE",
             "T.PESO",
             "T.TARA_TOTAL",
             "NULL",
             "NULL",
             "NULL",
             "NULL",
             "NULL",
             "T.DATA_CANCELAMENTO",
             // typed, so that a union of two such branches still meets the reversed lots' dates
             reversed ? "T.DATA_ESTORNO" : "CAST(NULL AS DATE)",
             reversed ? "DECODE(T.DATA_CANCELAMENTO,NULL,'Estornada','Estornada e cancelada')"
                      : "DECODE(T.DATA_CANCELAMENTO,NULL,DECODE(T.CANCELADO,1,'Cancelada','Normal'),'Cancelada')"},
            std::move(fromWhere),
            "P.CODIGO_PRODUTO",
            "T.DATA_PRODUCAO"};
}

// The tab's DATA for format "A", as the tab computes it from the row's day.
QString dataColumn(const char *dia)
{
    return QStringLiteral("DECODE(:FORMATO,'A',%1,NULL)").arg(QLatin1String(dia));
}

} // namespace

QStringList DetailStatements::columnNames()
{
    QStringList names;
    for (const char *name : columnList)
        names << QLatin1String(name);
    return names;
}

// The statements are laid out as a DBA reads them; the formatter leaves them so.
// clang-format off
QStringList DetailStatements::entradaSql(const DetailOrder &order)
{
    Branch weighings {
            "pesagens de entrada na desossa",
            {"'Pesagem'",
             "P.ID_PESAGEM_DESOSSA",
             "P.DATA_MOVIMENTO",
             "DECODE(:FORMATO,'A',O.DATA,NULL)",
             "R.CODIGO_PRODUTO",
             "R.DESCRICAO",
             "NVL(F.CODIGO_FAMILIA,0)",
             "O.CODIGO_EMPRESA",
             "T.ID_LINHA_PRODUCAO",
             "P.ID_LOCAL_PRODUCAO",
             "O.ID_TABELA_PCP",
             "P.ID_ORDEM_PRODUCAO",
             "P.USUARIO",
             "1",
             "NULL",
             "P.PESO",
             "NVL(P.TARA_GANCHEIRA,0) + NVL(P.TARA_CARRETILHA,0) + NVL(P.TARA_BALANCIM,0)",
             "P.TARA_GANCHEIRA",
             "P.TARA_CARRETILHA",
             "P.TARA_BALANCIM",
             "P.TARA_GANCHEIRA_PRODUTO",
             "P.TARA_CARRETILHA_PRODUTO",
             "NULL",
             "NULL",
             "'Normal'"},
            entradaWeighingSources(),
            "R.CODIGO_PRODUTO",
            "O.DATA"};
    return unionSql({weighings}, order);
}

QStringList DetailStatements::producaoSql(const DetailOrder &order)
{
    // The stock ledger: the inner selection gives what the detail shows of a movement, and the
    // shared lines number its rows, join and filter them and keep each movement once.
    QStringList ledger;
    ledger << QStringLiteral("                  FROM (SELECT NVL(F.CODIGO_FAMILIA,0) CODIGO_FAMILIA,")
           << QStringLiteral("                               PR.CODIGO_PRODUTO,")
           << QStringLiteral("                               PR.DESCRICAO DESCRICAO_PRODUTO,")
           << QStringLiteral("                               A.CODIGO_EMPRESA,")
           << QStringLiteral("                               CC.ID_MOVIMENTO_ESTOQUE,")
           << QStringLiteral("                               CC.DATA_MOVIMENTO,")
           << QStringLiteral("                               CC.DATA_SALDO,")
           << QStringLiteral("                               CC.QUANTIDADE,")
           << QStringLiteral("                               CC.QUANTIDADE2,")
           << producaoContaCorrenteUmaVez() << producaoContaCorrenteFromWhere()
           << producaoContaCorrenteFiltro();

    const QByteArray lotesData = dataColumn("T.DATA_PRODUCAO").toUtf8();
    const QByteArray estornadosData = dataColumn("TRUNC(T.DATA_PRODUCAO)").toUtf8();
    const QByteArray pesagemData = dataColumn("TRUNC(p.DATA_MOVIMENTO)").toUtf8();
    const QByteArray ledgerData = dataColumn("M.DATA_SALDO").toUtf8();
    std::vector<Branch> branches;
    branches.push_back(lotBranch("produção que não é sobra", producaoLotesFromWhere(), "'Etiqueta'",
                                 LotTable::Lots, "LP.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO",
                                 lotesData.constData()));
    Branch estornados = lotBranch("produção que foi estornada", producaoEstornadosFromWhere(),
                                  "'Etiqueta estornada'", LotTable::ReversedLots,
                                  "LP.CODIGO_EMPRESA", "LP.ID_LINHA_PRODUCAO",
                                  estornadosData.constData());
    estornados.columns[9] = "NULL"; // the tab does not show reversed lots under a location
    branches.push_back(estornados);
    branches.push_back(
            Branch {"Prog de Pesagem Produto que não é sobra",
                    {"'Pesagem de produto'",
                     "p.ID_PESAGEM_PRODUTO",
                     "p.DATA_MOVIMENTO",
                     pesagemData.constData(),
                     "PR.CODIGO_PRODUTO",
                     "PR.DESCRICAO",
                     "NVL(F.CODIGO_FAMILIA,0)",
                     "p.CODIGO_EMPRESA",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "p.USUARIO",
                     "1",
                     "p.QUANTIDADE_PECAS",
                     "p.PESO",
                     "p.TARA",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "p.DATA_ESTORNO",
                     "DECODE(p.DATA_ESTORNO,NULL,'Normal','Estornada')"},
                    producaoPesagemFromWhere(),
                    "PR.CODIGO_PRODUTO",
                    "p.DATA_MOVIMENTO"});
    branches.push_back(
            Branch {"conta corrente produto",
                    {"'Conta corrente'",
                     "M.ID_MOVIMENTO_ESTOQUE",
                     "M.DATA_MOVIMENTO",
                     ledgerData.constData(),
                     "M.CODIGO_PRODUTO",
                     "M.DESCRICAO_PRODUTO",
                     "M.CODIGO_FAMILIA",
                     "M.CODIGO_EMPRESA",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "1",
                     "M.QUANTIDADE2",
                     "M.QUANTIDADE",
                     "0",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "NULL",
                     "'Normal'"},
                    ledger,
                    "M.CODIGO_PRODUTO",
                    "M.DATA_SALDO"});
    return unionSql(branches, order);
}

QStringList DetailStatements::reprocessoSql(const DetailOrder &order)
{
    const QByteArray data = dataColumn("T.DATA_PRODUCAO").toUtf8();
    const auto branch = [&](const char *comment, QStringList fromWhere, LotTable table) {
        return lotBranch(comment, std::move(fromWhere),
                         table == LotTable::Lots ? "'Etiqueta'" : "'Etiqueta estornada'", table,
                         "A.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO", data.constData());
    };
    return unionSql({branch("Produção de Reprocesso - Sem OP", reprocessoSemOpFromWhere(),
                            LotTable::Lots),
                     branch("Produção de Reprocesso - Com OP", reprocessoComOpFromWhere(),
                            LotTable::Lots),
                     branch("Produção de Reprocesso - ESTORNO Sem OP",
                            reprocessoEstornoSemOpFromWhere(), LotTable::ReversedLots),
                     branch("Produção de Reprocesso - ESTORNO Com OP",
                            reprocessoEstornoComOpFromWhere(), LotTable::ReversedLots)},
                    order);
}

QStringList DetailStatements::reimpressaoSql(const DetailOrder &order)
{
    const QByteArray data = dataColumn("T.DATA_PRODUCAO").toUtf8();
    return unionSql({lotBranch("Reimpressão de etiqueta", reimpressaoEtiquetaFromWhere(),
                               "'Etiqueta reimpressa'", LotTable::Lots, "A.CODIGO_EMPRESA",
                               "T.ID_LINHA_PRODUCAO", data.constData()),
                     lotBranch("Reimpressão pelo parâmetro do lote",
                               reimpressaoParametroFromWhere(), "'Parâmetro de reimpressão'",
                               LotTable::Lots, "A.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO",
                               data.constData())},
                    order);
}
// clang-format on

void DetailStatements::bind(data::Query &query, const TFiltroDesossa &filtro, const DetailKey &key)
{
    SearchParameters::bind(query, filtro);
    query.paramByName(QStringLiteral("DETALHE_PRODUTO")).setAsString(key.produto);
    query.paramByName(QStringLiteral("DETALHE_POR_DIA")).setAsInteger(key.dia ? 1 : 0);
    query.paramByName(QStringLiteral("DETALHE_DIA")).setAsDate(key.dia.value_or(filtro.DATA_INICIAL));
}

TFiltroDesossa DetailStatements::filtroOf(data::Query &searched)
{
    const auto value = [&searched](const char *name) {
        return searched.paramByName(QLatin1String(name)).value();
    };
    TFiltroDesossa filtro;
    filtro.CODIGO_EMPRESA = value("codigo_empresa").toDouble();
    filtro.DATA_INICIAL = value("data_inicial").toDateTime().date();
    filtro.DATA_FINAL = value("data_final").toDateTime().date();
    filtro.ID_LOCAL_PRODUCAO = value("ID_LOCAL_PRODUCAO").toInteger();
    filtro.ID_LINHA_PRODUCAO = value("ID_LINHA_PRODUCAO").toDouble();
    filtro.CODIGO_FAMILIA = value("CODIGO_FAMILIA").toDouble();
    filtro.FORMATO = value("formato").toString();
    return filtro;
}

void DetailStatements::formatFields(data::Query &query)
{
    static const struct
    {
        const char *field;
        const char *format;
    } formats[] = {
            {"PESO", "##,###,##0.000"},
            {"TARA", "##,###,##0.000"},
            {"TARA_GANCHEIRA", "##,###,##0.000"},
            {"TARA_CARRETILHA", "##,###,##0.000"},
            {"TARA_BALANCIM", "##,###,##0.000"},
            {"TARA_GANCHEIRA_PRODUTO", "##,###,##0.000"},
            {"TARA_CARRETILHA_PRODUTO", "##,###,##0.000"},
            {"QUANTIDADE", "##,###,##0"},
            {"QUANTIDADE_PECA", "##,###,##0"},
    };
    for (const auto &f : formats) {
        if (data::Field *field = query.findField(QLatin1String(f.field)))
            field->setDisplayFormat(QLatin1String(f.format));
    }
}

namespace {

// Column layouts of the detail windows: what each tab's rows have to show.
const std::vector<DetailColumnLayout> lotColumns = {
        {"ORIGEM", "Origem", 130},
        {"LOTE", "Lote", 80},
        {"DATA_HORA", "Data e hora", 130},
        {"CODIGO_PRODUTO", "Produto", 72},
        {"DESCRICAO_PRODUTO", "Descrição", 220},
        {"QUANTIDADE", "Caixas", 60, "0"},
        {"QUANTIDADE_PECA", "Peças", 60, "0"},
        {"PESO", "Peso", 90, "##,###,##0.000"},
        {"TARA", "Tara", 70, "##,###,##0.000"},
        {"ID_LINHA_PRODUCAO", "Linha", 50},
        {"ID_LOCAL_PRODUCAO", "Local", 50},
        {"ID_TABELA_PCP", "Tabela", 60},
        {"ID_ORDEM_PRODUCAO", "Ordem", 60},
        {"EMPRESA", "Empresa", 60},
        {"SITUACAO", "Situação", 130},
        {"DATA_CANCELAMENTO", "Cancelamento", 130},
        {"DATA_ESTORNO", "Estorno", 130},
};

const std::vector<DetailColumnLayout> weighingColumns = {
        {"LOTE", "Pesagem", 80},
        {"DATA_HORA", "Data e hora", 130},
        {"ID_ORDEM_PRODUCAO", "Ordem", 70},
        {"CODIGO_PRODUTO", "Produto", 72},
        {"DESCRICAO_PRODUTO", "Descrição", 220},
        {"QUANTIDADE", "Quantidade", 70, "0"},
        {"PESO", "Peso", 90, "##,###,##0.000"},
        {"TARA_GANCHEIRA", "Gancheira", 70, "##,###,##0.000"},
        {"TARA_CARRETILHA", "Carretilha", 70, "##,###,##0.000"},
        {"TARA_BALANCIM", "Balancim", 70, "##,###,##0.000"},
        {"TARA_GANCHEIRA_PRODUTO", "Gancheira Prod.", 90, "##,###,##0.000"},
        {"TARA_CARRETILHA_PRODUTO", "Carretilha Prod.", 90, "##,###,##0.000"},
        {"USUARIO", "Operador", 90},
        {"ID_LINHA_PRODUCAO", "Linha", 50},
        {"ID_LOCAL_PRODUCAO", "Local", 50},
        {"EMPRESA", "Empresa", 60},
};

// One record per result tab that drills down.
const DetailSource detailSources[] = {
        {"entrada", "Entrada", 0, &DetailStatements::entradaSql, weighingColumns},
        {"producao", "Produção", 1, &DetailStatements::producaoSql, lotColumns},
        {"reprocesso", "Reprocesso", 2, &DetailStatements::reprocessoSql, lotColumns},
        {"reimpressao", "Reimpressão", 3, &DetailStatements::reimpressaoSql, lotColumns},
};

} // namespace

const DetailSource *DetailStatements::sourceOfTab(int tab)
{
    for (const DetailSource &source : detailSources) {
        if (source.tab == tab)
            return &source;
    }
    return nullptr;
}

const DetailSource *DetailStatements::sourceNamed(const QString &name)
{
    for (const DetailSource &source : detailSources) {
        if (name == QLatin1String(source.name))
            return &source;
    }
    return nullptr;
}

} // namespace talqo::deboning
