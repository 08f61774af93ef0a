/*
 * Writes and binds the statements that list the single lots, weighings and stock movements behind
 * one row of a result tab. filtroOf reads the searched filter back from the query, keyOfRow turns
 * the chosen row into a DetailKey, the tab's statement is narrowed by that key, and bind must then
 * get the same key, since only its set parts have parameters. Each statement is a UNION ALL of
 * Branch records, one per source, whose expressions follow columnList by position. sourceOfTab and
 * sourceNamed give the record that joins a tab to its statement and window columns.
 */
#include "DetailStatements.h"

#include "EntradaStatements.h"
#include "Field.h"
#include "Param.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "TFiltroDesossa.h"

#include <QMap>
#include <algorithm>
#include <initializer_list>
#include <iterator>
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
// Follows the list by itself, but the branches do not: a new column needs an expression at the
// same place in each Branch and in lotBranch, and moves the fixed index used in producaoBranches.
constexpr std::size_t columnCount = sizeof(columnList) / sizeof(columnList[0]);

// One source of a tab as a branch of its detail: the expressions of the detail's columns (in the
// order of columnList) over the source's aliases, the source's own FROM and WHERE lines, the
// expressions the key narrows: the product code and the day the tab groups the row under, and
// the side of the yield the source adds to.
struct Branch
{
    // Written into the statement behind "--", so it must stay on one line; text after a line break
    // would be read as SQL.
    const char *comment;
    std::vector<const char *> columns;
    QStringList fromWhere;
    // The product code's expression, compared with the key's product.
    const char *produto;
    // Compared after TRUNC, so it may carry a time. It can differ from DATA_HORA: an entry
    // weighing is grouped under its order's date, not under the moment of weighing.
    const char *dia;
    // Decides which of the three KG_ columns gets the row's weight.
    const char *lado = "Produção";
    // When its rows count on the tab (empty: always). The source's rules that leave rows out of
    // the tab (cancelled, reversed on their day) are taken out of its WHERE lines into this
    // condition: the rows it leaves out are listed without boxes, pieces, weight and tare, their
    // lot's weight apart.
    QString conta;
};

// The branch's expression of a detail column.
QString expressionOf(const Branch &branch, const char *column)
{
    // Looks the name up in columnList and takes the expression at the same place, so the key's
    // conditions use exactly what the SELECT shows.
    for (std::size_t i = 0; i < columnCount; ++i) {
        if (qstrcmp(columnList[i], column) == 0)
            return QString::fromUtf8(branch.columns[i]);
    }
    throw std::logic_error("not a detail column");
}

// After the source's columns: the side and the weight again under the side's own column (the
// yield's detail sums them apart), whether the row counts, and the weight of its lot or weighing
// whether it counts or not.
const char *const sideColumns[] = {"LADO", "KG_ENTRADA", "KG_PRODUZIDO", "KG_REPROCESSO",
                                   "CONTA", "PESO_LOTE"};

// The figures a row adds to its tab: null on a row that does not count.
const char *const countedColumns[] = {"QUANTIDADE", "QUANTIDADE_PECA", "PESO", "TARA"};

// Writes one source as a SELECT: the listed columns, the side columns, the source's own lines and
// last a condition for each part of the key that is set. Tests of the key here must match those in
// bind, which sets the same parameters.
QStringList branchSql(const Branch &branch, const DetailKey &key)
{
    // Without this test a short list would be read past its end below. Only the number is checked;
    // the order is up to whoever writes the branch.
    if (branch.columns.size() != columnCount)
        throw std::logic_error("a detail branch must give every detail column");
    QStringList sql;
    sql << QStringLiteral("                -- %1").arg(QString::fromUtf8(branch.comment));
    // A figure of a row that does not count is null.
    const auto counted = [&branch](const QString &expression) {
        // With the condition "X" and the expression "T.PESO" this gives "CASE WHEN X THEN T.PESO
        // END", which is null when X fails, and SUM skips nulls. Both texts go in by one arg call,
        // so a percent sign in the condition is not taken for a place to fill.
        return branch.conta.isEmpty()
                ? expression
                : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(branch.conta, expression);
    };
    for (std::size_t i = 0; i < columnCount; ++i) {
        // Only the figures are made conditional; lot, dates and state stay visible on rows that do
        // not count.
        const bool figure =
                std::any_of(std::begin(countedColumns), std::end(countedColumns),
                            [&](const char *c) { return qstrcmp(c, columnList[i]) == 0; });
        const QString expression = QString::fromUtf8(branch.columns[i]);
        sql << QStringLiteral("                %1 %2 %3,")
                       .arg(i == 0 ? QStringLiteral("SELECT") : QStringLiteral("      "),
                            figure ? counted(expression) : expression, QLatin1String(columnList[i]));
    }
    const QString lado = QString::fromUtf8(branch.lado);
    // The plain expression is kept for PESO_LOTE, so a cancelled lot of 20 kg shows 20 there and
    // nothing in PESO.
    const QString pesoLote = expressionOf(branch, "PESO");
    const QString peso = counted(pesoLote);
    // The row's own side gets the counted weight and the others 0, so the yield can sum the three
    // columns apart. Reprints have a side that matches none of the three and get 0 in each.
    const auto weightOf = [&](const char *side) {
        return lado == QString::fromUtf8(side) ? peso : QStringLiteral("0");
    };
    sql << QStringLiteral("                       '%1' LADO,").arg(lado);
    sql << QStringLiteral("                       %1 KG_ENTRADA,").arg(weightOf("Entrada"));
    sql << QStringLiteral("                       %1 KG_PRODUZIDO,").arg(weightOf("Produção"));
    sql << QStringLiteral("                       %1 KG_REPROCESSO,").arg(weightOf("Reprocesso"));
    // A source without a condition has only rows that count, hence the constant.
    const QString conta = branch.conta.isEmpty()
            ? QStringLiteral("'Sim'")
            : QStringLiteral("CASE WHEN %1 THEN 'Sim' ELSE 'Não' END").arg(branch.conta);
    sql << QStringLiteral("                       %1 CONTA,").arg(conta);
    sql << QStringLiteral("                       %1 PESO_LOTE").arg(pesoLote);
    sql << branch.fromWhere;
    // Each condition starts with AND, so the source's lines must end inside a WHERE clause that
    // already has a condition; a trailing GROUP BY or ORDER BY would break the statement.
    const auto narrow = [&sql](const QString &condition) {
        sql << QStringLiteral("                   AND ") + condition;
    };
    if (!key.produto.isEmpty())
        narrow(QStringLiteral("%1 = :DETALHE_PRODUTO").arg(QLatin1String(branch.produto)));
    // TRUNC drops the time, so a lot produced on the 5th at 14:30 is found for the day 5.
    if (key.dia)
        narrow(QStringLiteral("TRUNC(%1) = :DETALHE_DIA").arg(QLatin1String(branch.dia)));
    // No NVL is needed as for the location: the lot and weighing sources already turn a missing
    // family into 0.
    if (key.familia)
        narrow(QStringLiteral("%1 = :DETALHE_FAMILIA").arg(expressionOf(branch, "CODIGO_FAMILIA")));
    if (key.empresa)
        narrow(QStringLiteral("%1 = :DETALHE_EMPRESA").arg(expressionOf(branch, "EMPRESA")));
    // A row without a location is sought as -1, the number keyOfRow gives for null; a plain
    // comparison with null would match nothing.
    if (key.local)
        narrow(QStringLiteral("NVL(%1,-1) = :DETALHE_LOCAL")
                       .arg(expressionOf(branch, "ID_LOCAL_PRODUCAO")));
    if (key.linha)
        narrow(QStringLiteral("NVL(%1,-1) = :DETALHE_LINHA")
                       .arg(expressionOf(branch, "ID_LINHA_PRODUCAO")));
    // Oracle treats an empty text as null, so a missing user is compared as one blank; bind sends
    // the same blank.
    if (key.usuario)
        narrow(QStringLiteral("NVL(%1,' ') = :DETALHE_USUARIO")
                       .arg(expressionOf(branch, "USUARIO")));
    // Missing tares compare as 0, the value keyOfRow stores for them. The three are narrowed
    // together because entry rows that differ in one tare are separate rows unless the tares were
    // added up.
    if (key.taras) {
        narrow(QStringLiteral("NVL(%1,0) = :DETALHE_TARA_GANCHEIRA")
                       .arg(expressionOf(branch, "TARA_GANCHEIRA")));
        narrow(QStringLiteral("NVL(%1,0) = :DETALHE_TARA_CARRETILHA")
                       .arg(expressionOf(branch, "TARA_CARRETILHA")));
        narrow(QStringLiteral("NVL(%1,0) = :DETALHE_TARA_BALANCIM")
                       .arg(expressionOf(branch, "TARA_BALANCIM")));
    }
    return sql;
}

// Joins the branches into one derived table D and sorts it outside, so that the order applies to
// the union as a whole.
QStringList unionSql(const std::vector<Branch> &branches, const DetailOrder &order,
                     const DetailKey &key)
{
    // The column's name is written into the text, where no parameter can stand, so only names from
    // the list are accepted.
    if (!DetailStatements::columnNames().contains(order.column))
        throw std::invalid_argument("a detail is ordered by one of its columns");
    QStringList sql;
    sql << QStringLiteral("SELECT /*PRG #6519*/ D.*");
    sql << QStringLiteral("  FROM (");
    for (std::size_t i = 0; i < branches.size(); ++i) {
        if (i > 0)
            sql << QStringLiteral("                UNION ALL");
        sql << branchSql(branches[i], key);
    }
    sql << QStringLiteral("       ) D");
    const QString direction = order.descending ? QStringLiteral(" DESC") : QString();
    // Source and lot follow the chosen column, so rows with equal values keep a steady order.
    sql << QStringLiteral(" ORDER BY %1%2, ORIGEM, LOTE").arg(order.column, direction);
    return sql;
}

// A branch that lists what its source's rules leave out of the tab too: the rules (`rules`: each a
// condition line by how it starts, with the lines that continue it) taken out of its lines and
// joined into the condition under which a row counts. Throws when a rule is not among the lines.
Branch listingAll(Branch branch, std::initializer_list<const char *> rules)
{
    const QStringList &fromWhere = branch.fromWhere;
    QStringList kept;
    QStringList conditions;
    // Lines that start like a rule go into the condition; the others are kept unchanged. The
    // comparison ignores indentation but not case, so a rule must be spelled as its source spells
    // it.
    for (qsizetype i = 0; i < fromWhere.size(); ++i) {
        const QString line = fromWhere[i].trimmed();
        const bool isRule = std::any_of(rules.begin(), rules.end(), [&line](const char *rule) {
            return line.startsWith(QLatin1String(rule));
        });
        if (!isRule) {
            kept << fromWhere[i];
            continue;
        }
        QString condition = line.mid(4); // after "AND "
        // A rule runs on until the next line that starts with "AND ". For example, "AND (A"
        // followed by "OR B)" becomes "(A OR B)". A line of the rule that itself starts with "AND
        // " would be cut off, and left among the kept lines.
        while (i + 1 < fromWhere.size()
               && !fromWhere[i + 1].trimmed().startsWith(QLatin1String("AND ")))
            condition += QLatin1Char(' ') + fromWhere[++i].trimmed();
        conditions << QStringLiteral("(%1)").arg(condition);
    }
    // Stops when a source's wording has changed. Otherwise the rule would quietly stay in the
    // WHERE clause and hide the rows that the detail is meant to list.
    if (conditions.size() != qsizetype(rules.size()))
        throw std::logic_error("a source's counting rule is not among its lines");
    branch.fromWhere = kept;
    // The rules are joined by AND, each in its own brackets, so an OR inside one cannot reach into
    // the next.
    branch.conta = QStringLiteral("(%1)").arg(conditions.join(QStringLiteral(" AND ")));
    return branch;
}

// The rules by which labelled lots count: not cancelled on their day (or cancelled but
// weighed back or inventoried), and, for the reversed ones, reversed after their day.
constexpr const char *CancelamentoRule = "AND ( (T.DATA_CANCELAMENTO IS NULL)";
// Only the beginning is given; the rest of the line and its continuation are taken along by
// listingAll.
constexpr const char *EstornoRule = "AND TRUNC(T.DATA_ESTORNO)";

// Tells lotBranch whether T has a reversal date to select.
enum class LotTable { Lots, ReversedLots };

// A source of labelled lots (T) with their product (P): the lot, its line, location and production
// table, and whether it was cancelled or reversed; lots have no order. `data` is the tab's DATA
// column over the source, which the key's day narrows without its time.
Branch lotBranch(const char *comment, QStringList fromWhere, const char *origem, LotTable table,
                 const char *empresa, const char *linha, const char *data)
{
    const bool reversed = table == LotTable::ReversedLots;
    // The values stand in the order of columnList. Each lot counts as 1 box with its pieces in
    // T.QUANTIDADE, and the single tares stay null because a lot has only a total. In the last
    // column a normal lot is also "Cancelada" when CANCELADO is 1 without a cancellation date.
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

} // namespace

// Gives the listed columns followed by the side columns, in the order branchSql selects them;
// unionSql accepts exactly these for sorting.
QStringList DetailStatements::columnNames()
{
    QStringList names;
    for (const char *name : columnList)
        names << QLatin1String(name);
    for (const char *name : sideColumns)
        names << QLatin1String(name);
    return names;
}

// The statements are laid out as a DBA reads them; the formatter leaves them so.
// clang-format off
namespace {

// One row per weighing, each counted as 1, so the boxes of a total are the number of weighings.
// TARA adds the three tares with missing ones as 0: 2.5, null and 1 make 3.5. The product's tares
// are shown but not added. No rule is taken out of the source, so each listed row counts.
std::vector<Branch> entradaBranches()
{
    return {Branch {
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
            "O.DATA",
            "Entrada"}};
}

// Four sources: labelled lots, reversed lots, product weighings and the stock ledger. The first
// three also list what their rules leave out; the ledger has no such condition.
std::vector<Branch> producaoBranches()
{
    std::vector<Branch> branches;
    branches.push_back(lotBranch("produção que não é sobra", producaoLotesFromWhere(), "'Etiqueta'",
                                 LotTable::Lots, "LP.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO",
                                 "DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL)"));
    // Company and line come from LP here, while the location and production table come from the
    // lot. DATA is truncated, unlike for the lots above.
    Branch estornados = lotBranch("produção que foi estornada", producaoEstornadosFromWhere(),
                                  "'Etiqueta estornada'", LotTable::ReversedLots,
                                  "LP.CODIGO_EMPRESA", "LP.ID_LINHA_PRODUCAO",
                                  "DECODE(:FORMATO,'A',TRUNC(T.DATA_PRODUCAO),NULL)");
    // Index 9 is ID_LOCAL_PRODUCAO in columnList. With null here, a key whose location is -1 finds
    // these rows.
    estornados.columns[9] = "NULL"; // the tab does not show reversed lots under a location
    branches.push_back(estornados);
    // Positions 0 and 1 are the lots and reversed lots just added, so this must follow both calls.
    // A reversed lot counts only when both of its rules hold.
    branches[0] = listingAll(branches[0], {CancelamentoRule});
    branches[1] = listingAll(branches[1], {EstornoRule, CancelamentoRule});
    // These weighings have no line, location, table or order. Their nulls are matched by a key
    // value of -1, and the day is taken from the movement's date.
    branches.push_back(
            Branch {"Prog de Pesagem Produto que não é sobra",
                    {"'Pesagem de produto'",
                     "p.ID_PESAGEM_PRODUTO",
                     "p.DATA_MOVIMENTO",
                     "DECODE(:FORMATO,'A',TRUNC(p.DATA_MOVIMENTO),NULL)",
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
    // The rule is in lower case as its source writes it. back() is the weighing branch only as
    // long as this stands before the ledger is added.
    branches.back() = listingAll(branches.back(), {"AND ((p.data_estorno IS NULL)"});
    // The stock ledger: the inner selection gives what the detail shows of a movement, and the
    // shared lines number its rows, join and filter them and keep each movement once.
    branches.push_back(
            Branch {"conta corrente produto",
                    {"'Conta corrente'",
                     "M.ID_MOVIMENTO_ESTOQUE",
                     "M.DATA_MOVIMENTO",
                     "DECODE(:FORMATO,'A',M.DATA_SALDO,NULL)",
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
                    rendimentoContaCorrente(),
                    "M.CODIGO_PRODUTO",
                    "M.DATA_SALDO"});
    return branches;
}

// The same lot layout for four sources, with and without a production order, each for lots and for
// reversed lots. The side is set to "Reprocesso" so that the yield sums their weight apart from
// production.
std::vector<Branch> reprocessoBranches()
{
    const auto branch = [](const char *comment, QStringList fromWhere, LotTable table) {
        Branch b = lotBranch(comment, std::move(fromWhere),
                             table == LotTable::Lots ? "'Etiqueta'" : "'Etiqueta estornada'", table,
                             "A.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO",
                             "DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL)");
        b.lado = "Reprocesso";
        return b;
    };
    std::vector<Branch> branches {
            branch("Produção de Reprocesso - Sem OP", reprocessoSemOpFromWhere(), LotTable::Lots),
            branch("Produção de Reprocesso - Com OP", reprocessoComOpFromWhere(), LotTable::Lots),
            branch("Produção de Reprocesso - ESTORNO Sem OP", reprocessoEstornoSemOpFromWhere(),
                   LotTable::ReversedLots),
            branch("Produção de Reprocesso - ESTORNO Com OP", reprocessoEstornoComOpFromWhere(),
                   LotTable::ReversedLots)};
    // Relies on the order above: the first two are lots and have only the cancellation rule, the
    // last two are reversed lots and have both. Moving an entry makes listingAll look for a rule
    // its source lacks, or leave one in place.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < 2)
            branches[i] = listingAll(branches[i], {CancelamentoRule});
        else
            branches[i] = listingAll(branches[i], {EstornoRule, CancelamentoRule});
    }
    return branches;
}

// No rule is taken out here, so each row listed counts. ORIGEM tells the two kinds of reprint
// apart.
std::vector<Branch> reimpressaoBranches()
{
    const auto branch = [](const char *comment, QStringList fromWhere, const char *origem) {
        Branch b = lotBranch(comment, std::move(fromWhere), origem, LotTable::Lots,
                             "A.CODIGO_EMPRESA", "T.ID_LINHA_PRODUCAO",
                             "DECODE(:FORMATO,'A',T.DATA_PRODUCAO,NULL)");
        b.lado = "Reimpressão";
        return b;
    };
    return {branch("Reimpressão de etiqueta", reimpressaoEtiquetaFromWhere(),
                   "'Etiqueta reimpressa'"),
            branch("Reimpressão pelo parâmetro do lote", reimpressaoParametroFromWhere(),
                   "'Parâmetro de reimpressão'")};
}

} // namespace

QStringList DetailStatements::entradaSql(const DetailOrder &order, const DetailKey &key)
{
    return unionSql(entradaBranches(), order, key);
}

QStringList DetailStatements::producaoSql(const DetailOrder &order, const DetailKey &key)
{
    return unionSql(producaoBranches(), order, key);
}

QStringList DetailStatements::reprocessoSql(const DetailOrder &order, const DetailKey &key)
{
    return unionSql(reprocessoBranches(), order, key);
}

QStringList DetailStatements::reimpressaoSql(const DetailOrder &order, const DetailKey &key)
{
    return unionSql(reimpressaoBranches(), order, key);
}

// Puts the entry, production and reprocessing branches, 1 + 4 + 4, into one statement, so a yield
// row shows all it was computed from. Reprints are left out. The rows are told apart by LADO.
QStringList DetailStatements::rendimentoSql(const DetailOrder &order, const DetailKey &key)
{
    std::vector<Branch> branches = entradaBranches();
    for (std::vector<Branch> side : {producaoBranches(), reprocessoBranches()})
        branches.insert(branches.end(), side.begin(), side.end());
    return unionSql(branches, order, key);
}
// clang-format on

void DetailStatements::bind(data::Query &query, const TFiltroDesossa &filtro, const DetailKey &key)
{
    // The search parameters come first: the sources' own lines and the DATA column still refer to
    // them, for instance :FORMATO.
    SearchParameters::bind(query, filtro);
    const auto param = [&query](const char *name) -> data::Param & {
        return query.paramByName(QLatin1String(name));
    };
    // Each parameter is set under the same test by which branchSql wrote it. A new part of the key
    // has to be added in both places, with the same name.
    if (!key.produto.isEmpty())
        param("DETALHE_PRODUTO").setAsString(key.produto);
    if (key.dia)
        param("DETALHE_DIA").setAsDate(*key.dia);
    if (key.familia)
        param("DETALHE_FAMILIA").setAsInteger(*key.familia);
    if (key.empresa)
        param("DETALHE_EMPRESA").setAsInteger(*key.empresa);
    if (key.local)
        param("DETALHE_LOCAL").setAsInteger(*key.local);
    if (key.linha)
        param("DETALHE_LINHA").setAsInteger(*key.linha);
    // The blank stands for a row without a user, as in the statement's NVL; an empty text would
    // reach Oracle as null and match no row.
    if (key.usuario)
        param("DETALHE_USUARIO").setAsString(key.usuario->isEmpty() ? QStringLiteral(" ")
                                                                     : *key.usuario);
    // The row's tares were read with null as 0, which is what the statement's NVL compares them
    // with.
    if (key.taras) {
        param("DETALHE_TARA_GANCHEIRA").setAsFloat(key.taras->gancheira);
        param("DETALHE_TARA_CARRETILHA").setAsFloat(key.taras->carretilha);
        param("DETALHE_TARA_BALANCIM").setAsFloat(key.taras->balancim);
    }
}

namespace {

// Page indexes of the query window's result tabs that drill down.
enum Page { EntradaPage = 0, ProducaoPage = 1, ReprocessoPage = 2, ReimpressaoPage = 3,
            // The numbers must agree with the tab numbers in detailSources. Page 4 has no entry
            // there, so sourceOfTab gives null for it.
            RendimentoPage = 5 };

} // namespace

// Takes from the row the values by which its tab groups, so that the detail's counted rows add up
// to that row. Which parts are set depends on the tab and on the filter: a value summed over
// several lines or locations must not become part of the key.
DetailKey DetailStatements::keyOfRow(int tab, const data::Query &searched, int row,
                                     const TFiltroDesossa &filtro, bool tarasSomadas)
{
    // A column the tab does not have reads as null, so one set of helpers serves every tab.
    const auto value = [&](const char *name) {
        const data::Field *field = searched.findField(QLatin1String(name));
        return field ? searched.value(row, field->index()) : data::Variant();
    };
    // Null becomes -1, matching the statement's NVL(...,-1). The result always holds a number, so
    // calling this is what makes the part narrow.
    const auto integer = [&](const char *name) -> std::optional<int> {
        const data::Variant v = value(name);
        return v.isNull() ? -1 : int(v.toInteger());
    };
    // A tare the row has none of is 0, as the statement compares it.
    const auto number = [&](const char *name) {
        const data::Variant v = value(name);
        return v.isNull() ? 0.0 : v.toDouble();
    };
    DetailKey key;
    // A yield row covers a whole family, so it has no single product to narrow by.
    if (tab != RendimentoPage)
        key.produto = value("CODIGO_PRODUTO").toString();
    // Only the "A" format fills DATA; in the other one a row spans the whole period and no day may
    // narrow it.
    if (filtro.FORMATO == QLatin1String("A")) {
        const data::Variant day = value("DATA");
        if (!day.isNull())
            key.dia = day.toDateTime().date();
    }
    switch (tab) {
    case EntradaPage: {
        key.familia = integer("CODIGO_FAMILIA");
        key.usuario = value("USUARIO").toString();
        // When the tares were added up, the row's values are totals that no single weighing has,
        // and comparing them would find nothing.
        if (!tarasSomadas) {
            key.taras = DetailKey::Taras {number("TARA_GANCHEIRA"), number("TARA_CARRETILHA"),
                                          number("TARA_BALANCIM")};
        }
        break;
    }
    case ProducaoPage:
        key.familia = integer("CODIGO_FAMILIA");
        // One location searched: the sources without a location stand on rows of their own.
        if (filtro.ID_LOCAL_PRODUCAO != 0)
            key.local = integer("ID_LOCAL_PRODUCAO");
        // Production goes on to the company, which it reads the same way as the next two tabs.
        [[fallthrough]];
    case ReprocessoPage:
    case ReimpressaoPage: {
        // Every company searched: production's rows are per company, named " 01 - RAZÃO
        // SOCIAL" (reprocessing and reprints show no company: see hidesCompany).
        const data::Variant empresa = value("EMPRESA");
        // With one company searched the filter already tells it, so it is not added to the key.
        if (filtro.CODIGO_EMPRESA == 0 && !empresa.isNull()) {
            bool ok = false;
            // From " 01 - NAME" the part before the first " - " is " 01", trimmed to "01" and read
            // as 1. A text that does not start with a number leaves the company unset.
            const int code =
                    empresa.toString().section(QStringLiteral(" - "), 0, 0).trimmed().toInt(&ok);
            if (ok)
                key.empresa = code;
        }
        break;
    }
    case RendimentoPage:
        key.familia = integer("CODIGO_FAMILIA");
        // 0 means that all lines were searched, so each row has its own. A row without a line
        // gives -1 and so finds the sources that select null for it.
        if (filtro.ID_LINHA_PRODUCAO == 0)
            key.linha = integer("ID_LINHA_PRODUCAO");
        break;
    default:
        break;
    }
    if (hidesCompany(tab, filtro)) {
        // The rows of the other key parts, on the searched set's own database, tell the company
        // by the row's figures.
        data::Query probe;
        // The probe runs in the same session as the search, so it sees the same session settings
        // and permitted companies.
        probe.setSession(searched.session());
        probe.setDatabaseName(searched.databaseName());
        // hidesCompany is true only for two tabs that have a source, so the pointer is not null.
        // The sort order does not matter, as the rows are only summed.
        probe.setSql(sourceOfTab(tab)->sql({}, key));
        bind(probe, filtro, key);
        probe.open();
        // The key had no company while the probe ran, so its rows cover all candidates. If no
        // single company fits, the part stays unset and the detail lists them all.
        key.empresa = companyOfFigures(probe, number("QUANTIDADE"), number("PESO"));
    }
    return key;
}

// True where rows of several companies may look alike: all companies searched, on a tab that
// prints none. keyOfRow then has to find the company by an extra query.
bool DetailStatements::hidesCompany(int tab, const TFiltroDesossa &filtro)
{
    return filtro.CODIGO_EMPRESA == 0 && (tab == ReprocessoPage || tab == ReimpressaoPage);
}

// Sums boxes and weight per company and returns the one whose sums equal the row's. If company 1
// has 3 boxes and 60.5 kg and company 2 has 3 boxes and 40 kg, a row of 3 and 60.5 belongs to 1.
// Two companies with equal sums, or none that fits, give no answer.
std::optional<int> DetailStatements::companyOfFigures(const data::Query &detail, double quantidade,
                                                      double peso)
{
    const data::Field *empresa = detail.findField(QStringLiteral("EMPRESA"));
    const data::Field *boxes = detail.findField(QStringLiteral("QUANTIDADE"));
    const data::Field *weight = detail.findField(QStringLiteral("PESO"));
    if (!empresa || !boxes || !weight)
        return std::nullopt;
    QMap<int, std::pair<double, double>> sums;
    for (int r = 0; r < detail.recordCount(); ++r) {
        const data::Variant company = detail.value(r, empresa->index());
        const data::Variant b = detail.value(r, boxes->index());
        const data::Variant w = detail.value(r, weight->index());
        if (company.isNull() || b.isNull())
            continue; // a row that does not count
        // A company met for the first time starts at 0 and 0.
        auto &sum = sums[int(company.toInteger())];
        sum.first += b.toDouble();
        // A counted box without a weight still adds to the boxes.
        sum.second += w.isNull() ? 0 : w.toDouble();
    }
    std::optional<int> found;
    for (auto i = sums.cbegin(); i != sums.cend(); ++i) {
        // The sums are floating point, so the last digits may differ from the server's. 1 is added
        // on both sides because qFuzzyCompare compares relative to the values and is of no use
        // near 0.
        if (qFuzzyCompare(1 + i->first, 1 + quantidade) && qFuzzyCompare(1 + i->second, 1 + peso)) {
            // A second match makes the choice ambiguous, and no company is better than a wrong
            // one.
            if (found)
                return std::nullopt;
            found = i.key();
        }
    }
    return found;
}

// Reads the values from the parameters of the searched query, not from the window's fields, which
// may have changed since the search. keyOfRow and bind should get this filter, so that the detail
// covers the same period and choices as the row.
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

// To be called once the query has its fields. The text formats only the display; the values stay
// unrounded.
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
            {"KG_ENTRADA", "##,###,##0.000"},
            {"KG_PRODUZIDO", "##,###,##0.000"},
            {"KG_REPROCESSO", "##,###,##0.000"},
            {"PESO_LOTE", "##,###,##0.000"},
    };
    for (const auto &f : formats) {
        // A field the result lacks is skipped, so the same table serves statements with fewer
        // columns.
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
        {"CONTA", "Conta", 50},
        {"PESO_LOTE", "Peso do lote", 90},
        {"ID_LINHA_PRODUCAO", "Linha", 50},
        {"ID_LOCAL_PRODUCAO", "Local", 50},
        {"ID_TABELA_PCP", "Tabela", 60},
        {"ID_ORDEM_PRODUCAO", "Ordem", 60},
        {"EMPRESA", "Empresa", 60},
        {"SITUACAO", "Situação", 130},
        {"DATA_CANCELAMENTO", "Cancelamento", 130},
        {"DATA_ESTORNO", "Estorno", 130},
};

// Leaves out CONTA, PESO_LOTE and SITUACAO, which would be the same or add nothing here, since
// each entry weighing counts. It shows the single tares instead, which lots do not have.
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

// The yield's: the side each row adds to, and the three sides' weights summed apart.
const std::vector<DetailColumnLayout> yieldColumns = {
        {"LADO", "Lado", 80},
        {"ORIGEM", "Origem", 130},
        {"LOTE", "Lote / pesagem", 90},
        {"DATA_HORA", "Data e hora", 130},
        {"CODIGO_PRODUTO", "Produto", 72},
        {"DESCRICAO_PRODUTO", "Descrição", 220},
        {"KG_ENTRADA", "Kg Entrada", 90, "##,###,##0.000"},
        {"KG_PRODUZIDO", "Kg Produzido", 90, "##,###,##0.000"},
        {"KG_REPROCESSO", "Kg Reprocesso", 90, "##,###,##0.000"},
        {"QUANTIDADE", "Caixas", 60, "0"},
        {"ID_LINHA_PRODUCAO", "Linha", 50},
        {"ID_LOCAL_PRODUCAO", "Local", 50},
        {"ID_ORDEM_PRODUCAO", "Ordem", 60},
        {"USUARIO", "Operador", 90},
        {"CONTA", "Conta", 50},
        {"PESO_LOTE", "Peso do lote", 90},
        {"SITUACAO", "Situação", 130},
};

// One record per result tab that drills down.
const DetailSource detailSources[] = {
        {"entrada", "Entrada", 0, &DetailStatements::entradaSql, weighingColumns},
        {"producao", "Produção", 1, &DetailStatements::producaoSql, lotColumns},
        {"reprocesso", "Reprocesso", 2, &DetailStatements::reprocessoSql, lotColumns},
        {"reimpressao", "Reimpressão", 3, &DetailStatements::reimpressaoSql, lotColumns},
        {"rendimento", "Rendimento", 5, &DetailStatements::rendimentoSql, yieldColumns},
};

} // namespace

// Returns null for a tab without a detail, so callers must test it. The record belongs to a fixed
// table and must not be freed.
const DetailSource *DetailStatements::sourceOfTab(int tab)
{
    for (const DetailSource &source : detailSources) {
        if (source.tab == tab)
            return &source;
    }
    return nullptr;
}

// The name must match exactly, case included; an unknown one gives null.
const DetailSource *DetailStatements::sourceNamed(const QString &name)
{
    for (const DetailSource &source : detailSources) {
        if (name == QLatin1String(source.name))
            return &source;
    }
    return nullptr;
}

} // namespace talqo::deboning
