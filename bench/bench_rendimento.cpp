// The "Rendimento" tab's two speed goals over a period of a suite database, through the data layer
// as the window runs its statements (translation, binding, every row fetched, the display formats):
//
// - the yield search against the "Produção" search alone (goal: within 1.5 times its processor
//   time), the two run one right after the other in every round, so that the machine's speed, which
//   swings on a shared machine, is nearly the same for both;
// - a detail window's statement (goal: under 100 ms of processor time), for the first, middle and
//   last rows of every tab that drills down, their keys read from the rows as the window reads
//   them.
//
//   bench_rendimento DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//                       [--formato A|S] [--runs N]
//
// Without --from/--to the period is the 30 days that end on the production day of the last lot.
// Prints the medians of the rounds.
#include "BenchSession.h"
#include "DetailStatements.h"
#include "EntradaStatements.h"
#include "ProducaoStatement.h"
#include "Query.h"
#include "ReimpressaoStatement.h"
#include "RendimentoStatement.h"
#include "ReprocessoStatement.h"
#include "SearchParameters.h"
#include "TFiltroDesossa.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace talqo;

namespace {

// Processor milliseconds of opening `sql` as the window opens a tab; the rows in `rows`.
double timedSearch(const QStringList &sql, data::Query::AfterOpen afterOpen,
                   const deboning::TFiltroDesossa &filtro, int &rows)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(std::move(afterOpen));
    query.setSql(sql);
    deboning::SearchParameters::bind(query, filtro);
    const double cpu = cpuMilliseconds();
    query.open();
    const double spent = cpuMilliseconds() - cpu;
    rows = query.recordCount();
    return spent;
}

// The same for a detail, as DetailWindow::load opens it.
double timedDetail(const deboning::DetailSource &source, const deboning::TFiltroDesossa &filtro,
                   const deboning::DetailKey &key, int &rows)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(deboning::DetailStatements::formatFields);
    const double cpu = cpuMilliseconds();
    query.setSql(source.sql({}, key));
    deboning::DetailStatements::bind(query, filtro, key);
    query.open();
    const double spent = cpuMilliseconds() - cpu;
    rows = query.recordCount();
    return spent;
}

struct DetailCase
{
    QString label;
    const deboning::DetailSource *source;
    deboning::DetailKey key;
    std::vector<double> cpu;
    int rows = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSession session(QStringLiteral(
            "Times the yield search against the production search, and the details' statements."));
    const QCommandLineOption formato(QStringLiteral("formato"),
                                     QStringLiteral("A or S (default S)."), QStringLiteral("A|S"),
                                     QStringLiteral("S"));
    if (const int status = session.open(
                app, {formato},
                QStringLiteral("SELECT MAX(DATA_PRODUCAO) FROM TALQO_PCP.LOTE_ENTRADA"), "lots"))
        return status;
    deboning::TFiltroDesossa filtro;
    filtro.CODIGO_EMPRESA = session.empresa;
    filtro.DATA_INICIAL = session.from;
    filtro.DATA_FINAL = session.to;
    filtro.FORMATO = session.parser().value(formato);

    QTextStream out(stdout);
    out << "database " << session.file << ", " << session.from.toString(Qt::ISODate) << " to "
        << session.to.toString(Qt::ISODate) << ", company " << filtro.CODIGO_EMPRESA << ", format "
        << filtro.FORMATO << ", user " << session.user << ", " << session.runs
        << " round(s): medians of processor time\n";
    out.flush();

    // The keys: the first, middle and last rows of every tab that drills down.
    const struct
    {
        const char *label;
        int tab;
        QStringList (*sql)();
    } tabs[] = {{"Entrada", 0, deboning::entradaAgrupadoSql},
                {"Produção", 1, deboning::producaoSql},
                {"Reprocesso", 2, deboning::reprocessoSql},
                {"Reimpressão", 3, deboning::reimpressaoSql},
                {"Rendimento", 5, deboning::rendimentoSql}};
    std::vector<DetailCase> details;
    for (const auto &tab : tabs) {
        data::Query rows;
        rows.setDatabaseName(QStringLiteral("Data_Base"));
        rows.setSql(tab.sql());
        deboning::SearchParameters::bind(rows, filtro);
        rows.open();
        const int count = rows.recordCount();
        if (count == 0)
            continue;
        for (int row : {0, count / 2, count - 1}) {
            DetailCase c;
            c.label = QStringLiteral("%1, row %2 of %3")
                              .arg(QString::fromUtf8(tab.label))
                              .arg(row + 1)
                              .arg(count);
            c.source = deboning::DetailStatements::sourceOfTab(tab.tab);
            c.key = deboning::DetailStatements::keyOfRow(tab.tab, rows, row, filtro);
            details.push_back(std::move(c));
        }
    }

    std::vector<double> producao;
    std::vector<double> rendimento;
    std::vector<double> ratios;
    int producaoRows = 0;
    int rendimentoRows = 0;
    for (int round = 0; round < session.runs; ++round) {
        producao.push_back(timedSearch(deboning::producaoSql(), deboning::formatProducaoFields,
                                       filtro, producaoRows));
        rendimento.push_back(timedSearch(deboning::rendimentoSql(),
                                         deboning::formatRendimentoFields, filtro, rendimentoRows));
        ratios.push_back(rendimento.back() / producao.back());
        for (DetailCase &c : details)
            c.cpu.push_back(timedDetail(*c.source, filtro, c.key, c.rows));
    }

    out << QStringLiteral("%1 %2 rows %3 ms\n")
                    .arg(QStringLiteral("Produção").leftJustified(40))
                    .arg(producaoRows, 8)
                    .arg(median(producao), 9, 'f', 1);
    out << QStringLiteral("%1 %2 rows %3 ms  %4x the production search (goal 1.5x): %5\n")
                    .arg(QStringLiteral("Rendimento").leftJustified(40))
                    .arg(rendimentoRows, 8)
                    .arg(median(rendimento), 9, 'f', 1)
                    .arg(median(ratios), 0, 'f', 2)
                    .arg(median(ratios) <= 1.5 ? QStringLiteral("within") : QStringLiteral("OVER"));
    for (const DetailCase &c : details) {
        const double cpu = median(c.cpu);
        out << QStringLiteral("detail: %1 %2 rows %3 ms (goal 100 ms): %4\n")
                        .arg(c.label.leftJustified(32))
                        .arg(c.rows, 8)
                        .arg(cpu, 9, 'f', 1)
                        .arg(cpu < 100 ? QStringLiteral("within") : QStringLiteral("OVER"));
    }
    return 0;
}
